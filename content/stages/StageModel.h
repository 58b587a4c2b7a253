// A grid model of one run of the fire engine, and the search for piece placements that clear a stage.
//
// The model replays the game's rules in fixed steps of 0.02 s without the engine: 4 units per second
// along one axis, turning 4 degrees per step, tiles and corners acting within 0.1 of their centre, one
// crossing count per entry and failure at the third, corners choosing their side by the exact heading,
// houses stopping the engine for 2 s and counting 2 s later, "Failde" and "House" volumes failing the
// run. The search gives the answers of trying every placement of a stage, but follows each run only
// until it first enters a piece tile whose content is still open and forks there, so a tile the run
// never reaches is never tried one content at a time. The level tool then confirms its answer in the
// real headless game, which stays the judge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/stages/StageFile.h"

namespace content::stages {

struct Placement {
    int x = 0, y = 0;
    int direction = 0; // 0 up, 1 down, 2 left, 3 right
    int button = -1;   // index of the piece button, -1 on a tap-and-swipe stage
};

struct RunResult {
    enum class Outcome { Clear, Failed, Timeout };
    Outcome outcome = Outcome::Timeout;
    float time = 0.0f; // seconds of running when it ended
    int coins = 0;
    int stars = 0;
    std::string reason; // what ended the run, for reports
    // Bends reached while the engine was still turning from the previous one (cell of each).
    std::vector<std::pair<int, int>> tightBends;
};

// Runs the stage with the given pieces (the first physics steps before Play included).
RunResult SimulateRun(const StageDef& stage, const std::vector<Placement>& pieces, float timeLimit = 90.0f);

struct SolveResult {
    bool solvable = false;
    std::vector<Placement> placements; // a clearing placement with the fewest pieces
    int fewestPieces = -1;
    uint64_t searchSpace = 0; // placements tried: every tile blank or holding a piece
    int solutions = 0;        // placements that clear in the model
    RunResult noPieceRun;     // the run with no piece at all
    // Every clearing placement with the fewest pieces and then the rest, in search order (at most 64).
    std::vector<std::vector<Placement>> candidates;
    bool tooLarge = false; // more than kMaxSearchSpace placements: not searched
};

// Placements the search tries at most; a stage beyond it is reported instead of searched.
constexpr uint64_t kMaxSearchSpace = 200000;

// The number of placements of a stage: every tile blank or holding a distinct offered button (piece
// buttons), or blank or any of four directions (tap and swipe). Saturates at UINT64_MAX.
uint64_t SearchSpaceOf(const StageDef& stage);

// Tries every placement: on a piece-button stage each tile is blank or holds one of the offered
// buttons, each button used at most once; on a tap-and-swipe stage each tile is blank or any direction.
SolveResult SolveStage(const StageDef& stage);

const char* OutcomeName(RunResult::Outcome outcome);

} // namespace content::stages
