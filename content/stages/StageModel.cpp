// Grid model of a run and the exhaustive placement search (see StageModel.h for the rules it mirrors).
//
// The stage's volumes are laid out once per stage in a cell index, so a model step only looks at the
// 3 x 3 cells round the engine. The search does not replay every placement from the start: a piece
// tile's content matters only from the moment the engine first enters it, so one run is followed until
// it enters a piece tile whose content is still open, and there it forks into one copy per content.
// Each finished branch stands for every placement that agrees with it on the tiles it entered; the
// tiles it never entered may hold anything, and are counted and listed as the full search would.
#include "content/stages/StageModel.h"

#include <algorithm>
#include <cmath>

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
constexpr size_t kMaxCandidates = 64;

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
    int index; // tile index, house index, pickup index
};

struct TileDef {
    int x, y;
    bool corner = false;
    int cornerType = 0;
    int preset = -1; // direction of a preset tile
    int piece = -1;  // index in PieceTiles() order for piece tiles
};

// What a run changes on a tile.
struct TileState {
    int8_t direction = -1;
    bool piece = false;
    bool hitFlg = false;
    bool plyObj = false;
    int transit = 0;
};

// The content a search branch gave a piece tile: not yet entered, blank, or value v (button v - 1 on a
// piece-button stage, direction v - 1 on a tap-and-swipe stage).
constexpr int8_t kOpen = -1;

// The part of a stage that no run changes: tiles, volumes and where they lie.
struct Layout {
    const StageDef& s;
    std::vector<TileDef> tiles;
    std::vector<Volume> volumes;
    int x0 = -1, y0 = -1, cols = 0, rows = 0;           // the grid with a one-cell margin
    std::vector<std::vector<int>> cellVolumes;          // ascending volume indices per cell
    std::vector<int> farVolumes;                        // volumes centred outside the margin
    std::vector<int> tileAtCell;                        // tile index per cell, -1 when none
    std::vector<std::pair<float, float>> houseTriggers; // trigger centre per burning house
    std::vector<std::pair<int, int>> pieceTiles;

    explicit Layout(const StageDef& stage) : s(stage) {
        cols = s.width + 2;
        rows = s.height + 2;
        cellVolumes.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
        tileAtCell.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), -1);
        pieceTiles = s.PieceTiles();
        auto besideRoad = [&](int x, int y) {
            return s.IsRoad(x + 1, y) || s.IsRoad(x - 1, y) || s.IsRoad(x, y + 1) || s.IsRoad(x, y - 1);
        };
        auto add = [&](Volume v, int cx, int cy) {
            // A pickup or trigger outside the grid (only in a stage that failed its checks) is looked
            // at on every pass.
            (InMargin(cx, cy) ? cellVolumes[static_cast<size_t>(CellOf(cx, cy))] : farVolumes)
                .push_back(static_cast<int>(volumes.size()));
            volumes.push_back(v);
        };
        for (int y = -1; y <= s.height; ++y) {
            for (int x = -1; x <= s.width; ++x) {
                CellKind kind = s.InGrid(x, y) ? s.At(x, y).kind : CellKind::Empty;
                if (StageDef::IsRoadKind(kind)) {
                    TileDef t{x, y};
                    const Cell& c = s.At(x, y);
                    t.corner = kind == CellKind::Corner;
                    t.cornerType = c.cornerType;
                    t.preset = kind == CellKind::Preset ? c.direction : -1;
                    if (kind == CellKind::Piece) {
                        auto it = std::find(pieceTiles.begin(), pieceTiles.end(), std::make_pair(x, y));
                        t.piece = static_cast<int>(it - pieceTiles.begin());
                    }
                    const int index = static_cast<int>(tiles.size());
                    tileAtCell[static_cast<size_t>(CellOf(x, y))] = index;
                    add({t.corner ? VolumeKind::Corner : VolumeKind::Tile, float(x), float(y), 0.5f, index},
                        x, y);
                    tiles.push_back(t);
                } else if (kind == CellKind::House || kind == CellKind::BurningHouse) {
                    add({VolumeKind::House, float(x), float(y), 0.45f, -1}, x, y);
                } else if (besideRoad(x, y)) {
                    add({VolumeKind::Failde, float(x), float(y), 0.5f, -1}, x, y);
                }
            }
        }
        for (size_t i = 0; i < s.houses.size(); ++i) {
            const HouseDef& h = s.houses[i];
            houseTriggers.emplace_back(float(h.triggerX), float(h.triggerY));
            add({VolumeKind::HouseTrigger, float(h.triggerX), float(h.triggerY), 0.25f, static_cast<int>(i)},
                h.triggerX, h.triggerY);
        }
        for (size_t i = 0; i < s.pickups.size(); ++i) {
            const PickupDef& p = s.pickups[i];
            add({VolumeKind::Pickup, float(p.x), float(p.y), 0.2f, static_cast<int>(i)}, p.x, p.y);
        }
    }

    bool InMargin(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + cols && y < y0 + rows; }
    int CellOf(int x, int y) const { return (y - y0) * cols + (x - x0); }
};

// One run in progress; copied where the search forks.
struct RunState {
    std::vector<TileState> tiles;
    std::vector<int8_t> content; // per piece tile: kOpen, 0 blank, or a value
    std::vector<uint8_t> buttonUsed;
    std::vector<uint8_t> houseHit;
    std::vector<uint8_t> collected;
    std::vector<int> lastSeen; // per volume: the contact pass that last found it overlapping
    int pass = 0;              // contact passes made so far
    float px = 0, py = 0, heading = 0;
    int dir = 0;
    bool isMove = true;
    double now = 0.0;
    double restartAt = -1.0;
    std::vector<double> countsDue;
    int arrived = 0;
    bool limitFlg = false;
    int step = 0;            // physics steps begun
    bool inContacts = false; // the current step stopped at its contact pass (to fork)
    bool started = false;    // the pass before Play has been made
    bool searching = false;  // open piece tiles fork instead of counting as blank
    RunResult result;
};

enum class Advance { Ended, Fork };

class Runner {
public:
    Runner(const Layout& layout, float timeLimit)
        : l_(layout), maxSteps_(static_cast<int>(timeLimit / kStep)),
          limitText_(std::to_string(static_cast<int>(timeLimit))) {}

    RunState Start(bool searching) const {
        RunState st;
        st.tiles.resize(l_.tiles.size());
        for (size_t i = 0; i < l_.tiles.size(); ++i) {
            st.tiles[i].direction = static_cast<int8_t>(l_.tiles[i].preset);
        }
        st.content.assign(l_.pieceTiles.size(), searching ? kOpen : int8_t{0});
        st.buttonUsed.assign(l_.s.stageArrow.size(), 0);
        st.houseHit.assign(l_.s.houses.size(), 0);
        st.collected.assign(l_.s.pickups.size(), 0);
        st.lastSeen.assign(l_.volumes.size(), -2);
        st.px = float(l_.s.startX);
        st.py = float(l_.s.startY);
        st.heading = engine::Repeat360(l_.s.startRotation);
        st.searching = searching;
        return st;
    }

    // Gives piece tile `piece` the content `value` (0 blank, else button or direction + 1).
    void SetContent(RunState& st, int piece, int value) const {
        st.content[static_cast<size_t>(piece)] = static_cast<int8_t>(value);
        if (value == 0) {
            return;
        }
        const auto [x, y] = l_.pieceTiles[static_cast<size_t>(piece)];
        TileState& t = st.tiles[static_cast<size_t>(l_.tileAtCell[static_cast<size_t>(l_.CellOf(x, y))])];
        t.piece = true;
        if (l_.s.swipe) {
            t.direction = static_cast<int8_t>(value - 1);
        } else {
            t.direction = static_cast<int8_t>(l_.s.stageArrow[static_cast<size_t>(value - 1)]);
            st.buttonUsed[static_cast<size_t>(value - 1)] = 1;
        }
    }

    // Runs until the run ends, or (searching) until it enters a piece tile still open: then `fork` is
    // that tile's index in PieceTiles() order and the run resumes from the same pass once it is set.
    Advance Run(RunState& st, int& fork) const {
        if (!st.started) {
            // The physics steps before Play see the engine standing on its start cell.
            int open = OpenEntered(st);
            if (open >= 0) {
                fork = open;
                return Advance::Fork;
            }
            Contacts(st);
            st.started = true;
        }
        for (;;) {
            if (!st.inContacts) {
                if (st.step >= maxSteps_) {
                    st.result.outcome = RunResult::Outcome::Timeout;
                    st.result.time = static_cast<float>(st.now);
                    st.result.reason = "still running after " + limitText_ + " s";
                    return Advance::Ended;
                }
                ++st.step;
                // The engine's physics step: clear check first, then moving or turning, then the limit.
                if (st.arrived == static_cast<int>(l_.s.houses.size())) {
                    st.result.outcome = RunResult::Outcome::Clear;
                    st.result.time = static_cast<float>(st.now);
                    st.result.reason = "every burning house is out";
                    return Advance::Ended;
                }
                st.heading =
                    engine::Repeat360(engine::MoveTowardsAngle(st.heading, HeadingOf(st.dir), kTurnPerStep));
                if (st.isMove) {
                    switch (st.dir) {
                    case 0:
                        st.py += kSpeed * kStep;
                        break;
                    case 1:
                        st.py -= kSpeed * kStep;
                        break;
                    case 2:
                        st.px -= kSpeed * kStep;
                        break;
                    default:
                        st.px += kSpeed * kStep;
                        break;
                    }
                }
                if (st.limitFlg) {
                    Fail(st, "crossed a piece tile for the third time");
                    return Advance::Ended;
                }
                st.now += kStep;
                st.inContacts = true;
            }
            int open = OpenEntered(st);
            if (open >= 0) {
                fork = open;
                return Advance::Fork;
            }
            st.inContacts = false;
            if (!Contacts(st)) {
                return Advance::Ended;
            }
            TileStep(st);
            // Delayed calls: the restart after spraying and the house's count fall due together.
            if (st.restartAt >= 0 && st.now + 1e-9 >= st.restartAt) {
                st.isMove = true;
                st.restartAt = -1;
            }
            for (auto it = st.countsDue.begin(); it != st.countsDue.end();) {
                if (st.now + 1e-9 >= *it) {
                    ++st.arrived;
                    it = st.countsDue.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

private:
    // Volumes overlapping the engine now, ascending (the order the contacts are handled in).
    void Overlapping(const RunState& st, std::vector<int>& out) const {
        out.clear();
        const float rad = st.heading * engine::kDeg2Rad;
        const float half = kEngineHalf * (std::fabs(std::cos(rad)) + std::fabs(std::sin(rad)));
        // Every volume is centred on a cell and at most 0.5 across its half, the engine at most 0.43:
        // nothing further than one cell from the engine's rounded cell can touch it.
        const int cx = static_cast<int>(std::lround(st.px));
        const int cy = static_cast<int>(std::lround(st.py));
        auto consider = [&](int i) {
            const Volume& v = l_.volumes[static_cast<size_t>(i)];
            if (v.kind == VolumeKind::Pickup && st.collected[static_cast<size_t>(v.index)]) {
                return;
            }
            const float reach = half + v.half + kSkin;
            if (std::fabs(st.px - v.x) < reach && std::fabs(st.py - v.y) < reach) {
                out.push_back(i);
            }
        };
        for (int y = cy - 1; y <= cy + 1; ++y) {
            for (int x = cx - 1; x <= cx + 1; ++x) {
                if (l_.InMargin(x, y)) {
                    for (int i : l_.cellVolumes[static_cast<size_t>(l_.CellOf(x, y))]) {
                        consider(i);
                    }
                }
            }
        }
        for (int i : l_.farVolumes) {
            consider(i);
        }
        std::sort(out.begin(), out.end());
    }

    bool Entered(const RunState& st, int volume) const {
        return st.lastSeen[static_cast<size_t>(volume)] != st.pass - 1;
    }

    // The first piece tile the engine is entering whose content the search has not chosen yet.
    int OpenEntered(const RunState& st) const {
        if (!st.searching) {
            return -1;
        }
        Overlapping(st, scratch_);
        for (int i : scratch_) {
            const Volume& v = l_.volumes[static_cast<size_t>(i)];
            if (v.kind != VolumeKind::Tile || !Entered(st, i)) {
                continue;
            }
            const int piece = l_.tiles[static_cast<size_t>(v.index)].piece;
            if (piece >= 0 && st.content[static_cast<size_t>(piece)] == kOpen) {
                return piece;
            }
        }
        return -1;
    }

    void Fail(RunState& st, std::string why) const {
        st.result.outcome = RunResult::Outcome::Failed;
        st.result.reason = std::move(why);
        st.result.time = static_cast<float>(st.now);
    }

    static std::string Where(float x, float y) {
        return "(" + std::to_string(static_cast<int>(std::lround(x))) + ", " +
               std::to_string(static_cast<int>(std::lround(y))) + ")";
    }

    // Contacts after a step: entries to volumes, and stays in house triggers.
    bool Contacts(RunState& st) const {
        Overlapping(st, scratch_);
        for (int i : scratch_) {
            const Volume& v = l_.volumes[static_cast<size_t>(i)];
            const bool entered = Entered(st, i);
            switch (v.kind) {
            case VolumeKind::Tile:
                if (entered) {
                    TileState& t = st.tiles[static_cast<size_t>(v.index)];
                    if (t.direction != -1) {
                        t.hitFlg = true;
                        t.plyObj = true;
                    }
                }
                break;
            case VolumeKind::Corner:
                if (entered) {
                    TileState& t = st.tiles[static_cast<size_t>(v.index)];
                    t.hitFlg = true;
                    t.plyObj = true;
                }
                break;
            case VolumeKind::Failde:
                if (entered) {
                    Fail(st, "drove off the road into " + Where(v.x, v.y));
                    return false;
                }
                break;
            case VolumeKind::House:
                if (entered) {
                    Fail(st, "crashed into the house at " + Where(v.x, v.y));
                    return false;
                }
                break;
            case VolumeKind::HouseTrigger: {
                const size_t h = static_cast<size_t>(v.index);
                const auto [tx, ty] = l_.houseTriggers[h];
                if (!entered && !st.houseHit[h] && std::hypot(st.px - tx, st.py - ty) < kCentre) {
                    st.isMove = false;
                    st.restartAt = st.now + kStopTime;
                    st.countsDue.push_back(st.now + kStopTime);
                    st.houseHit[h] = 1;
                }
                break;
            }
            case VolumeKind::Pickup:
                if (entered) {
                    st.collected[static_cast<size_t>(v.index)] = 1;
                    PickupKind k = l_.s.pickups[static_cast<size_t>(v.index)].kind;
                    if (k == PickupKind::Star || k == PickupKind::Star2D) {
                        ++st.result.stars;
                    } else {
                        ++st.result.coins;
                    }
                }
                break;
            }
        }
        for (int i : scratch_) {
            st.lastSeen[static_cast<size_t>(i)] = st.pass;
        }
        ++st.pass;
        return true;
    }

    // The tiles' and corners' frame steps. Only a tile within 0.1 of the engine acts, and tiles lie a
    // whole cell apart, so only the tile of the engine's rounded cell can.
    void TileStep(RunState& st) const {
        const int cx = static_cast<int>(std::lround(st.px));
        const int cy = static_cast<int>(std::lround(st.py));
        if (!l_.InMargin(cx, cy)) {
            return;
        }
        const int index = l_.tileAtCell[static_cast<size_t>(l_.CellOf(cx, cy))];
        if (index < 0) {
            return;
        }
        TileState& t = st.tiles[static_cast<size_t>(index)];
        const TileDef& d = l_.tiles[static_cast<size_t>(index)];
        if (!t.plyObj) {
            return;
        }
        const float dx = st.px - float(d.x);
        const float dy = st.py - float(d.y);
        if (std::fabs(dx) >= kCentre || std::fabs(dy) >= kCentre || std::hypot(dx, dy) >= kCentre) {
            return;
        }
        const int before = st.dir;
        if (d.corner) {
            if (t.hitFlg) {
                t.hitFlg = false;
                st.dir = CornerTurn(d.cornerType, float(d.cornerType) - st.heading);
            }
        } else {
            if (t.direction == -1) {
                return;
            }
            st.dir = t.direction; // NOLINT(bugprone-signed-char-misuse): a small number, -1 to 3
            if (t.piece && t.hitFlg) {
                t.hitFlg = false;
                if (++t.transit >= 3) {
                    st.limitFlg = true;
                }
            }
        }
        if (st.dir != before && st.heading != HeadingOf(before)) {
            st.result.tightBends.emplace_back(d.x, d.y);
        }
        if (st.dir == 0 || st.dir == 1) {
            st.px = float(d.x);
        } else {
            st.py = float(d.y);
        }
    }

    const Layout& l_;
    int maxSteps_;
    std::string limitText_;
    mutable std::vector<int> scratch_;
};

// A finished branch of the search: the contents of the tiles its run entered (kOpen elsewhere).
struct Leaf {
    std::vector<int8_t> content;
    bool clear = false;
};

// Placements that agree with a branch: each open tile blank or holding an unused button (any of four
// directions on a tap-and-swipe stage).
uint64_t Completions(int open, int freeButtons, bool swipe) {
    uint64_t total = 0;
    if (swipe) {
        total = 1;
        for (int i = 0; i < open; ++i) {
            total *= 5;
        }
        return total;
    }
    for (int k = 0; k <= freeButtons && k <= open; ++k) {
        uint64_t ways = 1; // C(freeButtons, k) * open! / (open - k)!
        for (int i = 0; i < k; ++i) {
            ways = ways * static_cast<uint64_t>(freeButtons - i) / static_cast<uint64_t>(i + 1);
        }
        for (int i = 0; i < k; ++i) {
            ways *= static_cast<uint64_t>(open - i);
        }
        total += ways;
    }
    return total;
}

// Appends, in search order, the first `limit` full placements that agree with `leaf` and put exactly
// `extra` pieces on its open tiles.
void ListCompletions(const Leaf& leaf, const StageDef& s, int extra, size_t limit,
                     std::vector<std::vector<int8_t>>& out) {
    const size_t n = leaf.content.size();
    std::vector<int8_t> values(leaf.content);
    std::vector<uint8_t> used(s.stageArrow.size(), 0);
    for (int8_t v : leaf.content) {
        if (v > 0 && !s.swipe) {
            used[static_cast<size_t>(v - 1)] = 1;
        }
    }
    // Open tiles from each position on, so a branch that cannot place its pieces any more stops.
    std::vector<int> openFrom(n + 1, 0);
    for (size_t i = n; i-- > 0;) {
        openFrom[i] = openFrom[i + 1] + (leaf.content[i] == kOpen ? 1 : 0);
    }
    int freeButtons = 0;
    for (uint8_t u : used) {
        freeButtons += u ? 0 : 1;
    }
    size_t found = 0;
    const int maxValue = s.swipe ? 4 : static_cast<int>(s.stageArrow.size());
    auto visit = [&](auto&& self, size_t i, int left) -> void {
        if (found >= limit || left > openFrom[i] || (!s.swipe && left > freeButtons)) {
            return;
        }
        if (i == n) {
            if (left == 0) {
                out.push_back(values);
                ++found;
            }
            return;
        }
        if (leaf.content[i] != kOpen) {
            self(self, i + 1, left);
            return;
        }
        values[i] = 0;
        self(self, i + 1, left);
        if (left == 0) {
            return;
        }
        for (int v = 1; v <= maxValue; ++v) {
            if (!s.swipe) {
                if (used[static_cast<size_t>(v - 1)]) {
                    continue;
                }
                used[static_cast<size_t>(v - 1)] = 1;
                --freeButtons;
            }
            values[i] = static_cast<int8_t>(v);
            self(self, i + 1, left - 1);
            if (!s.swipe) {
                used[static_cast<size_t>(v - 1)] = 0;
                ++freeButtons;
            }
        }
        values[i] = kOpen;
    };
    visit(visit, 0, extra);
}

std::vector<Placement> PlacementsOf(const std::vector<int8_t>& values, const StageDef& s,
                                    const std::vector<std::pair<int, int>>& tiles) {
    std::vector<Placement> out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] <= 0) {
            continue;
        }
        const int v = values[i] - 1;
        if (s.swipe) {
            out.push_back({tiles[i].first, tiles[i].second, v, -1});
        } else {
            out.push_back({tiles[i].first, tiles[i].second, s.stageArrow[static_cast<size_t>(v)], v});
        }
    }
    return out;
}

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
    Layout layout(s);
    Runner runner(layout, timeLimit);
    RunState st = runner.Start(false);
    for (const Placement& p : pieces) {
        if (!s.InGrid(p.x, p.y) || s.At(p.x, p.y).kind != CellKind::Piece) {
            continue;
        }
        const int index = layout.tileAtCell[static_cast<size_t>(layout.CellOf(p.x, p.y))];
        TileState& t = st.tiles[static_cast<size_t>(index)];
        t.direction = static_cast<int8_t>(p.direction);
        t.piece = true;
    }
    int fork = -1;
    runner.Run(st, fork);
    return std::move(st.result);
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
    out.noPieceRun = SimulateRun(s, {});
    if (SearchSpaceOf(s) > kMaxSearchSpace) {
        out.tooLarge = true;
        out.searchSpace = SearchSpaceOf(s);
        return out;
    }

    Layout layout(s);
    Runner runner(layout, 90.0f);
    const int buttons = static_cast<int>(s.stageArrow.size());
    const int values = s.swipe ? 4 : buttons;
    std::vector<Leaf> clearing;
    // Depth first, blank before any piece and pieces in button (or direction) order: the order in
    // which the full search tries the placements.
    auto explore = [&](auto&& self, RunState st) -> void {
        int fork = -1;
        if (runner.Run(st, fork) == Advance::Ended) {
            int open = 0;
            int usedButtons = 0;
            for (int8_t c : st.content) {
                open += c == kOpen ? 1 : 0;
                usedButtons += c > 0 ? 1 : 0;
            }
            const uint64_t ways = Completions(open, buttons - usedButtons, s.swipe);
            out.searchSpace += ways;
            if (st.result.outcome == RunResult::Outcome::Clear) {
                out.solutions += static_cast<int>(ways);
                clearing.push_back({st.content, true});
            }
            return;
        }
        for (int v = 0; v <= values; ++v) {
            if (!s.swipe && v > 0 && st.buttonUsed[static_cast<size_t>(v - 1)]) {
                continue;
            }
            RunState branch = st;
            runner.SetContent(branch, fork, v);
            self(self, std::move(branch));
        }
    };
    explore(explore, runner.Start(true));

    // The clearing placements by number of pieces, in search order within each number: the fewest
    // first, then more until the candidate list is full.
    const int tiles = static_cast<int>(layout.pieceTiles.size());
    std::vector<std::vector<int8_t>> listed;
    for (int size = 0; size <= tiles && listed.size() < kMaxCandidates; ++size) {
        std::vector<std::vector<int8_t>> ofSize;
        for (const Leaf& leaf : clearing) {
            int pieces = 0;
            for (int8_t c : leaf.content) {
                pieces += c > 0 ? 1 : 0;
            }
            if (pieces <= size) {
                ListCompletions(leaf, s, size - pieces, kMaxCandidates, ofSize);
            }
        }
        std::sort(ofSize.begin(), ofSize.end());
        for (auto& v : ofSize) {
            if (listed.size() >= kMaxCandidates) {
                break;
            }
            listed.push_back(std::move(v));
        }
    }
    if (!listed.empty()) {
        out.solvable = true;
        for (const auto& v : listed) {
            out.candidates.push_back(PlacementsOf(v, s, layout.pieceTiles));
        }
        out.placements = out.candidates.front();
        out.fewestPieces = static_cast<int>(out.placements.size());
    }
    return out;
}

} // namespace content::stages
