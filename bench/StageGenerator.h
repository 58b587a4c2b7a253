// Generated stages for measuring how the game's cost grows with the size of a level: a road that winds
// back and forth across a square grid up to the format's 64 x 64 limit. They are made for the
// benchmarks (`firelane_bench --write-stage=SIZE` prints one) and are not levels of the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/stages/StageFile.h"

namespace engine {
class World;
}

namespace bench {

// Grid sides the growth benchmarks run.
inline const std::vector<int>& GrowthSizes() {
    static const std::vector<int> sizes = {16, 32, 48, 64};
    return sizes;
}

// A stage file (format version 1) of `size` x `size` cells, 8 to 64: from the start at the bottom left
// the road runs along every second row, turning at the grid's edges through corners, with a blank piece
// tile and a coin every few cells, a burning house beside the first row and one at the road's end.
std::string WindingStageJson(int size);
// The same stage parsed and checked by the game's own loader; nullopt (errors in `errors`) otherwise.
std::optional<content::stages::StageDef> WindingStage(int size,
                                                      std::vector<content::stages::StageError>& errors);
// The stage number the benchmarks give a generated stage of `size` ("StagePrefab/Stage<number>").
inline int WindingStageNumber(int size) {
    return 1000 + size;
}
// Registers the generated stage of `size` with the world as "StagePrefab/Stage<WindingStageNumber>";
// false when it does not load.
bool RegisterWindingStage(engine::World& world, int size);
// Road cells (road, pieces, presets, corners) of a stage.
int RoadCells(const content::stages::StageDef& stage);

} // namespace bench
