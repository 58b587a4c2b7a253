// `firelane levels check` and `firelane levels solve N [--json]`: stage file checks and solutions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/stages/StageModel.h"

namespace firelane {

// The outcome of one run of the real headless game with given pieces.
struct GameRun {
    bool cleared = false;
    bool failed = false; // FAILED was seen at some frame
    double seconds = 0;  // game time from Play to the end
    std::string error;   // the run could not be driven (pointer input, missing objects)
};

// Loads stage `stage` in the headless game, puts the pieces on through the pointer input (drag for
// piece buttons, swipe for tap-and-swipe stages), presses Play and runs until CLEAR, FAILED or the limit.
GameRun RunInGame(int stage, const std::vector<content::stages::Placement>& pieces,
                  double limitSeconds = 90.0, std::optional<std::filesystem::path> dataDir = std::nullopt,
                  uint32_t seed = 1);

// The --json answer of `levels solve`.
std::string SolveJson(int stage, const content::stages::StageDef& def,
                      const content::stages::SolveResult& result, bool solvable);

int RunLevelsCommand(int argc, char** argv);

} // namespace firelane
