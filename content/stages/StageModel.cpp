// Grid model of a run and the exhaustive placement search (see StageModel.h for the rules it mirrors).
#include "content/stages/StageModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "engine/core/Math.h"

namespace content::stages {

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 4.0f;
constexpr float kTurnPerStep = 100.0f * 2.0f * kStep; // MoveSpeed x PLAYER_ROTA_SPEED x dt
constexpr float kCentre = 0.1f;
constexpr float kEngineHalf = 0.3f;
constexpr float kSkin = 0.02f; // the physics reports boxes this close as touching
constexpr float kStopTime = 2.0f;

float HeadingOf(int direction) {
    switch (direction) {
    case 0:
        return 0.0f;
    case 1:
        return 180.0f;
    case 2:
        return 90.0f;
    default:
        return 270.0f;
    }
}

int CornerTurn(int type, float angle) {
    const bool first = angle == 0.0f;
    switch (type) {
    case 0:
        return first ? 3 : 1;
    case 90:
        return first ? 0 : 3;
    case 180:
        return first ? 2 : 0;
    default:
        return first ? 1 : 2;
    }
}

enum class VolumeKind { Tile, Corner, Failde, House, HouseTrigger, Pickup };

struct Volume {
    VolumeKind kind;
    float x, y, half;
    int index; // tile or corner index, house index, pickup index
};

struct Tile {
    int x, y;
    bool corner = false;
    int cornerType = 0;
    int direction = -1;
    bool piece = false;
    bool hitFlg = false;
    bool plyObj = false;
    int transit = 0;
};

struct House {
    float tx, ty;
    bool hit = false;
};

} // namespace

const char* OutcomeName(RunResult::Outcome outcome) {
    switch (outcome) {
    case RunResult::Outcome::Clear:
        return "clear";
    case RunResult::Outcome::Failed:
        return "failed";
    default:
        return "timeout";
    }
}

RunResult SimulateRun(const StageDef& s, const std::vector<Placement>& pieces, float timeLimit) {
    RunResult result;
    std::vector<Tile> tiles;
    std::map<std::pair<int, int>, int> tileAt;
    std::vector<Volume> volumes;
    std::vector<House> houses;
    std::vector<bool> collected(s.pickups.size(), false);

    auto besideRoad = [&](int x, int y) {
        return s.IsRoad(x + 1, y) || s.IsRoad(x - 1, y) || s.IsRoad(x, y + 1) || s.IsRoad(x, y - 1);
    };
    for (int y = -1; y <= s.height; ++y) {
        for (int x = -1; x <= s.width; ++x) {
            CellKind kind = s.InGrid(x, y) ? s.At(x, y).kind : CellKind::Empty;
            if (StageDef::IsRoadKind(kind)) {
                Tile t{x, y};
                const Cell& c = s.At(x, y);
                t.corner = kind == CellKind::Corner;
                t.cornerType = c.cornerType;
                t.direction = kind == CellKind::Preset ? c.direction : -1;
                tileAt[{x, y}] = static_cast<int>(tiles.size());
                volumes.push_back({t.corner ? VolumeKind::Corner : VolumeKind::Tile, float(x), float(y), 0.5f,
                                   static_cast<int>(tiles.size())});
                tiles.push_back(t);
            } else if (kind == CellKind::House || kind == CellKind::BurningHouse) {
                volumes.push_back({VolumeKind::House, float(x), float(y), 0.45f, -1});
            } else if (besideRoad(x, y)) {
                volumes.push_back({VolumeKind::Failde, float(x), float(y), 0.5f, -1});
            }
        }
    }
    for (size_t i = 0; i < s.houses.size(); ++i) {
        houses.push_back({float(s.houses[i].triggerX), float(s.houses[i].triggerY)});
        volumes.push_back({VolumeKind::HouseTrigger, float(s.houses[i].triggerX), float(s.houses[i].triggerY),
                           0.25f, static_cast<int>(i)});
    }
    for (size_t i = 0; i < s.pickups.size(); ++i) {
        volumes.push_back(
            {VolumeKind::Pickup, float(s.pickups[i].x), float(s.pickups[i].y), 0.2f, static_cast<int>(i)});
    }
    for (const Placement& p : pieces) {
        auto it = tileAt.find({p.x, p.y});
        if (it != tileAt.end() && s.At(p.x, p.y).kind == CellKind::Piece) {
            tiles[static_cast<size_t>(it->second)].direction = p.direction;
            tiles[static_cast<size_t>(it->second)].piece = true;
        }
    }

    float px = float(s.startX), py = float(s.startY);
    float heading = engine::Repeat360(s.startRotation);
    int dir = 0;
    bool isMove = true;
    double now = 0.0;
    double restartAt = -1.0;
    std::vector<double> countsDue;
    int arrived = 0;
    bool limitFlg = false;
    std::set<size_t> overlapping;

    auto fail = [&](std::string why) {
        result.outcome = RunResult::Outcome::Failed;
        result.reason = std::move(why);
        result.time = static_cast<float>(now);
    };
    auto where = [](float x, float y) {
        return "(" + std::to_string(static_cast<int>(std::lround(x))) + ", " +
               std::to_string(static_cast<int>(std::lround(y))) + ")";
    };

    // Contacts after a step: entries to volumes, and stays in house triggers.
    auto contacts = [&]() -> bool {
        float rad = heading * engine::kDeg2Rad;
        float half = kEngineHalf * (std::fabs(std::cos(rad)) + std::fabs(std::sin(rad)));
        std::set<size_t> now_overlapping;
        for (size_t i = 0; i < volumes.size(); ++i) {
            const Volume& v = volumes[i];
            if (v.kind == VolumeKind::Pickup && collected[static_cast<size_t>(v.index)]) {
                continue;
            }
            float reach = half + v.half + kSkin;
            if (std::fabs(px - v.x) < reach && std::fabs(py - v.y) < reach) {
                now_overlapping.insert(i);
            }
        }
        for (size_t i : now_overlapping) {
            const Volume& v = volumes[i];
            const bool entered = overlapping.count(i) == 0;
            switch (v.kind) {
            case VolumeKind::Tile:
                if (entered) {
                    Tile& t = tiles[static_cast<size_t>(v.index)];
                    if (t.direction != -1) {
                        t.hitFlg = true;
                        t.plyObj = true;
                    }
                }
                break;
            case VolumeKind::Corner:
                if (entered) {
                    Tile& t = tiles[static_cast<size_t>(v.index)];
                    t.hitFlg = true;
                    t.plyObj = true;
                }
                break;
            case VolumeKind::Failde:
                if (entered) {
                    fail("drove off the road into " + where(v.x, v.y));
                    return false;
                }
                break;
            case VolumeKind::House:
                if (entered) {
                    fail("crashed into the house at " + where(v.x, v.y));
                    return false;
                }
                break;
            case VolumeKind::HouseTrigger: {
                House& h = houses[static_cast<size_t>(v.index)];
                if (!entered && !h.hit && std::hypot(px - h.tx, py - h.ty) < kCentre) {
                    isMove = false;
                    restartAt = now + kStopTime;
                    countsDue.push_back(now + kStopTime);
                    h.hit = true;
                }
                break;
            }
            case VolumeKind::Pickup:
                if (entered) {
                    collected[static_cast<size_t>(v.index)] = true;
                    PickupKind k = s.pickups[static_cast<size_t>(v.index)].kind;
                    if (k == PickupKind::Star || k == PickupKind::Star2D) {
                        ++result.stars;
                    } else {
                        ++result.coins;
                    }
                }
                break;
            }
        }
        overlapping = std::move(now_overlapping);
        return true;
    };

    // The physics steps before Play see the engine standing on its start cell.
    contacts();
    const int maxSteps = static_cast<int>(timeLimit / kStep);
    for (int step = 0; step < maxSteps; ++step) {
        // The engine's physics step: clear check first, then moving or turning, then the limit.
        if (arrived == static_cast<int>(houses.size())) {
            result.outcome = RunResult::Outcome::Clear;
            result.time = static_cast<float>(now);
            result.reason = "every burning house is out";
            return result;
        }
        heading = engine::MoveTowardsAngle(heading, HeadingOf(dir), kTurnPerStep);
        heading = engine::Repeat360(heading);
        if (isMove) {
            switch (dir) {
            case 0:
                py += kSpeed * kStep;
                break;
            case 1:
                py -= kSpeed * kStep;
                break;
            case 2:
                px -= kSpeed * kStep;
                break;
            default:
                px += kSpeed * kStep;
                break;
            }
        }
        if (limitFlg) {
            fail("crossed a piece tile for the third time");
            return result;
        }
        now += kStep;
        if (!contacts()) {
            return result;
        }
        // The tiles' and corners' frame steps.
        for (Tile& t : tiles) {
            const int before = dir;
            if (!t.plyObj) {
                continue;
            }
            float dist = std::hypot(px - float(t.x), py - float(t.y));
            if (t.corner) {
                float angle = float(t.cornerType) - heading;
                if (dist >= kCentre) {
                    continue;
                }
                if (t.hitFlg) {
                    t.hitFlg = false;
                    dir = CornerTurn(t.cornerType, angle);
                }
            } else {
                if (t.direction == -1 || dist >= kCentre) {
                    continue;
                }
                dir = t.direction;
                if (t.piece && t.hitFlg) {
                    t.hitFlg = false;
                    if (++t.transit >= 3) {
                        limitFlg = true;
                    }
                }
            }
            if (dir != before && heading != HeadingOf(before)) {
                result.tightBends.emplace_back(t.x, t.y);
            }
            if (dir == 0 || dir == 1) {
                px = float(t.x);
            } else {
                py = float(t.y);
            }
        }
        // Delayed calls: the restart after spraying and the house's count fall due together.
        if (restartAt >= 0 && now + 1e-9 >= restartAt) {
            isMove = true;
            restartAt = -1;
        }
        for (auto it = countsDue.begin(); it != countsDue.end();) {
            if (now + 1e-9 >= *it) {
                ++arrived;
                it = countsDue.erase(it);
            } else {
                ++it;
            }
        }
    }
    result.outcome = RunResult::Outcome::Timeout;
    result.time = static_cast<float>(now);
    result.reason = "still running after " + std::to_string(static_cast<int>(timeLimit)) + " s";
    return result;
}

uint64_t SearchSpaceOf(const StageDef& s) {
    const uint64_t tiles = s.PieceTiles().size();
    const double limit = 1.8e19;
    double total = 0;
    if (s.swipe) {
        total = std::pow(5.0, static_cast<double>(tiles));
    } else {
        // Sum over k buttons used: C(B, k) ways to pick them, P! / (P - k)! ways to lay them out.
        const uint64_t buttons = s.stageArrow.size();
        for (uint64_t k = 0; k <= buttons && k <= tiles; ++k) {
            double choose = 1;
            for (uint64_t i = 0; i < k; ++i) {
                choose = choose * static_cast<double>(buttons - i) / static_cast<double>(i + 1);
            }
            double arrange = 1;
            for (uint64_t i = 0; i < k; ++i) {
                arrange *= static_cast<double>(tiles - i);
            }
            total += choose * arrange;
        }
    }
    return total >= limit ? UINT64_MAX : static_cast<uint64_t>(std::llround(total));
}

SolveResult SolveStage(const StageDef& s) {
    SolveResult out;
    const std::vector<std::pair<int, int>> tiles = s.PieceTiles();
    out.noPieceRun = SimulateRun(s, {});
    if (SearchSpaceOf(s) > kMaxSearchSpace) {
        out.tooLarge = true;
        out.searchSpace = SearchSpaceOf(s);
        return out;
    }

    std::vector<Placement> current;
    std::vector<bool> used(s.stageArrow.size(), false);
    std::vector<std::vector<Placement>> clearing;
    std::function<void(size_t)> visit = [&](size_t i) {
        if (i == tiles.size()) {
            ++out.searchSpace;
            RunResult r = SimulateRun(s, current);
            if (r.outcome == RunResult::Outcome::Clear) {
                ++out.solutions;
                clearing.push_back(current);
            }
            return;
        }
        visit(i + 1); // blank
        if (s.swipe) {
            for (int d = 0; d < 4; ++d) {
                current.push_back({tiles[i].first, tiles[i].second, d, -1});
                visit(i + 1);
                current.pop_back();
            }
            return;
        }
        for (size_t b = 0; b < s.stageArrow.size(); ++b) {
            if (used[b]) {
                continue;
            }
            used[b] = true;
            current.push_back({tiles[i].first, tiles[i].second, s.stageArrow[b], static_cast<int>(b)});
            visit(i + 1);
            current.pop_back();
            used[b] = false;
        }
    };
    visit(0);

    std::stable_sort(clearing.begin(), clearing.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    if (!clearing.empty()) {
        out.solvable = true;
        out.placements = clearing.front();
        out.fewestPieces = static_cast<int>(clearing.front().size());
    }
    for (size_t i = 0; i < clearing.size() && i < 64; ++i) {
        out.candidates.push_back(clearing[i]);
    }
    return out;
}

} // namespace content::stages
