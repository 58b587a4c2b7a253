// Stage lookups and run starts for the benchmarks.
#include "bench/BenchStages.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench/StageGenerator.h"
#include "engine/core/World.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PlayerScript.h"
#include "tools/cli/Sim.h"

namespace bench {

namespace cs = content::stages;
using GD = Travane::GlobalDataScript;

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

std::optional<StageCase> ShippedCase(int n) {
    auto def = LoadStage(n);
    if (!def) {
        return std::nullopt;
    }
    StageCase c;
    c.number = n;
    c.pieces = cs::SolveStage(*def).placements;
    c.roadCells = RoadCells(*def);
    c.def = std::move(*def);
    return c;
}

std::optional<StageCase> GeneratedCase(int size) {
    std::vector<cs::StageError> errors;
    auto def = WindingStage(size, errors);
    if (!def) {
        for (const cs::StageError& e : errors) {
            std::fprintf(stderr, "generated stage %d: %s\n", size, e.ToString().c_str());
        }
        return std::nullopt;
    }
    StageCase c;
    c.number = WindingStageNumber(size);
    c.size = size;
    c.roadCells = RoadCells(*def);
    c.def = std::move(*def);
    return c;
}

bool RunGoing() {
    return GD::GameMode() == GD::E_GAME_MODE::PLAY &&
           PlayerScript::PlayerMode == PlayerScript::E_PLAYER_MODE::SATRT;
}

bool StartRun(firelane::SimRunner& runner, const StageCase& stage, const std::function<void()>& frame,
              std::string& why) {
    engine::World& world = engine::World::Current();
    if (stage.size > 0 && !RegisterWindingStage(world, stage.size)) {
        why = "the generated stage does not load";
        return false;
    }
    if (GD::GameMode() != GD::E_GAME_MODE::PLAY) {
        // The last run ended: its failure is written a second after a crash, its effects live on for
        // a few seconds. Let that happen before the next stage loads.
        for (int i = 0; i < 90; ++i) {
            frame();
        }
    }
    // A run that ended is started again as a player does it, with the result panel's retry button:
    // a mode written from outside a frame would be overwritten by the old stage, whose engine writes
    // CLEAR at every physics step while its houses are out. The first start has no result panel.
    GD::SetNowLevel(stage.number);
    std::string error;
    const GD::E_GAME_MODE ended = GD::GameMode();
    if (ended == GD::E_GAME_MODE::PLAY) {
        GD::SetGameMode(GD::E_GAME_MODE::NEXT);
        frame();
    } else if (!runner.Press(ended == GD::E_GAME_MODE::FAILED ? "BtnFailedRetry" : "BtnClearRetry", error)) {
        why = "the result panel's retry button could not be pressed (mode " +
              std::to_string(static_cast<int>(ended)) + "): " + error;
        return false;
    }
    frame();
    if (GD::GameMode() != GD::E_GAME_MODE::PLAY || GD::StageNum() != stage.number) {
        why = "the stage did not load (mode " + std::to_string(static_cast<int>(GD::GameMode())) +
              ", stage " + std::to_string(GD::StageNum()) + ")";
        return false;
    }
    for (const cs::Placement& p : stage.pieces) {
        static const char* kDirs[] = {"UP", "DOWN", "LEFT", "RIGHT"};
        const bool ok = stage.def.swipe ? runner.Swipe(static_cast<float>(p.x), static_cast<float>(p.y),
                                                       kDirs[p.direction], 0.3f, error)
                                        : runner.DragPiece(p.button, static_cast<float>(p.x),
                                                           static_cast<float>(p.y), error);
        if (!ok) {
            why = "a piece could not be put on: " + error;
            return false;
        }
    }
    if (!runner.Press("BtnPlay", error)) {
        why = "Play could not be pressed: " + error;
        return false;
    }
    for (int i = 0; i < 30; ++i) { // warm up: the engine is on its way
        frame();
    }
    if (!RunGoing()) {
        why = "the run is not going after the start (mode " +
              std::to_string(static_cast<int>(GD::GameMode())) + ")";
        return false;
    }
    return true;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double CurrentRssMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace bench
