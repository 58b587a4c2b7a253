// Stages the benchmarks share: the shipped stage files, the generated winding-road stages, and starting
// a run on one of them in the real game with a check that the run is really on.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "game/Catalogue.h"

namespace firelane {
class SimRunner;
}

namespace bench {

// The number of stage files (benchmarks are registered per stage, so a new file is measured too).
inline int Stages() {
    return Travane::catalogue::StageCount();
}

// The shipped stage file of stage `n`, parsed; nullopt when it is missing or broken.
std::optional<content::stages::StageDef> LoadStage(int n);
// The stage with the most cells.
int LargestStage();

// A stage to run: its number in the game, its layout and the pieces that clear it (none for a
// generated stage: its road needs no piece).
struct StageCase {
    int number = 0;
    int size = 0; // grid side of a generated stage, 0 for a shipped one
    content::stages::StageDef def;
    std::vector<content::stages::Placement> pieces;
    int roadCells = 0;
};
std::optional<StageCase> ShippedCase(int n);
std::optional<StageCase> GeneratedCase(int size);

// Loads the stage in the booted game (registering a generated one first), puts the pieces on, presses
// Play and runs `frame` 30 times. False, with the reason, unless the new run is then under way: the
// game in PLAY mode on this stage, the engine driving. A run that ended is let settle first, so that
// nothing of the old stage (a delayed failure, an effect) writes into the new one.
bool StartRun(firelane::SimRunner& runner, const StageCase& stage, const std::function<void()>& frame,
              std::string& why);
// True while the run StartRun began is still going.
bool RunGoing();

// Peak and current resident memory of this process, in megabytes.
double PeakRssMb();
double CurrentRssMb();

} // namespace bench
