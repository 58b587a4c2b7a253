// The winding-road stage: rows of road joined at alternate ends, written as a stage file and read back
// through the game's loader so that a generated stage is held to the same checks as a shipped one.
#include "bench/StageGenerator.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "content/stages/StageBuilder.h"
#include "engine/core/World.h"

namespace bench {

namespace cs = content::stages;

namespace {
constexpr int kPieceEvery = 9; // a blank piece tile every so many straight cells
constexpr int kCoinEvery = 7;  // and a coin
} // namespace

std::string WindingStageJson(int size) {
    const int n = std::clamp(size, 8, cs::kMaxGridSize);
    // grid[y][x] with y = 0 at the bottom; written top row first.
    std::vector<std::string> grid(static_cast<size_t>(n), std::string(static_cast<size_t>(n), '.'));
    auto put = [&](int x, int y, char c) { grid[static_cast<size_t>(y)][static_cast<size_t>(x)] = c; };
    std::vector<std::pair<int, int>> coins;

    const int left = 1, right = n - 2;
    const int rows = (n - 4) / 2 + 1; // road rows at y = 1, 3, 5, ... up to n - 3
    put(left, 0, '#');                // the start, heading up into the first row
    int straight = 0;
    int endX = left, endY = 1;
    for (int i = 0; i < rows; ++i) {
        const int y = 1 + 2 * i;
        const bool rightward = i % 2 == 0;
        const bool last = i == rows - 1;
        for (int x = left; x <= right; ++x) {
            char c = '#';
            const bool entry = rightward ? x == left : x == right;
            const bool exit = rightward ? x == right : x == left;
            if (entry) {
                c = rightward ? 'r' : '7'; // entered from below, turning along the row
            } else if (exit && !last) {
                c = rightward ? 'J' : 'L'; // leaving upward to the next row
            } else if (!exit) {
                ++straight;
                if (straight % kPieceEvery == 0) {
                    c = 'P';
                } else if (straight % kCoinEvery == 0) {
                    coins.emplace_back(x, y);
                }
            }
            put(x, y, c);
        }
        if (!last) {
            put(rightward ? right : left, y + 1, '#'); // the link up to the next row
        } else {
            endX = rightward ? right : left;
            endY = y;
        }
    }
    // The first house sits above the first row, its trigger on the road below; the second at the end.
    const int firstX = std::max(left + 2, n / 2);
    put(firstX, 2, 'F');
    const int lastHouseX = endX == right ? right + 1 : left - 1;
    put(lastHouseX, endY, 'F');

    std::ostringstream out;
    out << "{\n  \"format\": \"firelane-stage\",\n  \"version\": 1,\n";
    out << "  \"title\": \"Winding road " << n << " x " << n << "\",\n  \"input\": \"swipe\",\n";
    out << "  \"grid\": [\n";
    for (int y = n - 1; y >= 0; --y) {
        out << "    \"" << grid[static_cast<size_t>(y)] << "\"" << (y > 0 ? "," : "") << "\n";
    }
    out << "  ],\n  \"houses\": [\n";
    out << "    {\"at\": [" << firstX << ", 2], \"trigger\": [" << firstX
        << ", 1], \"waterAngle\": 0, \"name\": \"PizzaHouse\"},\n";
    out << "    {\"at\": [" << lastHouseX << ", " << endY << "], \"trigger\": [" << endX << ", " << endY
        << "], \"waterAngle\": " << (lastHouseX > endX ? 270 : 90) << ", \"name\": \"ClothesShop\"}\n";
    out << "  ],\n  \"pickups\": [";
    const size_t shown = std::min<size_t>(coins.size(), cs::kMaxPickups);
    for (size_t i = 0; i < shown; ++i) {
        out << (i == 0 ? "\n" : ",\n") << "    {\"kind\": \"coin\", \"at\": [" << coins[i].first << ", "
            << coins[i].second << "]}";
    }
    out << "\n  ],\n";
    out << "  \"start\": {\"at\": [" << left << ", 0], \"rotation\": 0},\n";
    // The shipped 11 x 11 stage frames itself from (5, 3.07, -19.68); a larger grid from as much further.
    const double c = (n - 1) / 2.0;
    char camera[160];
    std::snprintf(camera, sizeof camera, "[%.2f, %.2f, %.2f]", c, c * 0.614, -c * 3.936);
    out << "  \"settings\": {\n    \"StageArrow\": [],\n    \"DestinationName\": [\"PIZZA\", "
           "\"CLOTHES_STORE\"],\n";
    out << "    \"MainCameraPosition\": " << camera << ",\n    \"MainCameraAngle\": [0, 0, 0]\n  }\n}\n";
    return out.str();
}

std::optional<cs::StageDef> WindingStage(int size, std::vector<cs::StageError>& errors) {
    auto def = cs::ParseStage(WindingStageJson(size), "winding-" + std::to_string(size) + ".json", errors);
    if (!def) {
        return std::nullopt;
    }
    std::vector<cs::StageError> more = cs::ValidateStage(*def);
    if (!more.empty()) {
        errors.insert(errors.end(), more.begin(), more.end());
        return std::nullopt;
    }
    return def;
}

bool RegisterWindingStage(engine::World& world, int size) {
    std::vector<cs::StageError> errors;
    auto def = WindingStage(size, errors);
    if (!def) {
        return false;
    }
    const int number = WindingStageNumber(size);
    auto shared = std::make_shared<cs::StageDef>(std::move(*def));
    world.RegisterTemplate(cs::paths::kStagePrefix + std::to_string(number),
                           [shared, number](engine::World& w) { return cs::BuildStage(w, *shared, number); });
    return true;
}

int RoadCells(const cs::StageDef& stage) {
    int cells = 0;
    for (int y = 0; y < stage.height; ++y) {
        for (int x = 0; x < stage.width; ++x) {
            cells += stage.IsRoad(x, y) ? 1 : 0;
        }
    }
    return cells;
}

} // namespace bench
