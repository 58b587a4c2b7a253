// Stage lookups for the benchmarks.
#include "bench/BenchStages.h"

#include <vector>

namespace bench {

namespace cs = content::stages;

std::optional<cs::StageDef> LoadStage(int n) {
    std::vector<cs::StageError> errors;
    auto path = cs::StageFilePath(n);
    return path ? cs::LoadStageFile(*path, errors) : std::nullopt;
}

int LargestStage() {
    int best = 1;
    int bestCells = 0;
    for (int n = 1; n <= Stages(); ++n) {
        if (auto s = LoadStage(n); s && s->width * s->height > bestCells) {
            bestCells = s->width * s->height;
            best = n;
        }
    }
    return best;
}

} // namespace bench
