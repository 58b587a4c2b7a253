// Stage lookups the benchmarks share: the shipped stage files and the largest of them.
#pragma once

#include <optional>

#include "content/stages/StageFile.h"

namespace bench {

constexpr int kStages = 11;

// The shipped stage file of stage `n`, parsed; nullopt when it is missing or broken.
std::optional<content::stages::StageDef> LoadStage(int n);
// The stage with the most cells.
int LargestStage();

} // namespace bench
