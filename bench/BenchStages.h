// Stage lookups the benchmarks share: the shipped stage files and the largest of them.
#pragma once

#include <optional>

#include "content/stages/StageFile.h"
#include "game/Catalogue.h"

namespace bench {

// The number of stage files (benchmarks are registered per stage, so a new file is measured too).
inline int Stages() {
    return Travane::catalogue::StageCount();
}

// The shipped stage file of stage `n`, parsed; nullopt when it is missing or broken.
std::optional<content::stages::StageDef> LoadStage(int n);
// The stage with the most cells.
int LargestStage();

} // namespace bench
