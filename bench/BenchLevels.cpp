// Benchmarks of the stages: loading a level, a running frame of the largest stage with the fire engine
// driving (and its heap allocations), the level solver, and a scripted playthrough of every stage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchStages.h"
#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/stage/GameMainScript.h"
#include "game/state/GlobalDataScript.h"
#include "tools/cli/Levels.h"
#include "tools/cli/Sim.h"

namespace {

namespace cs = content::stages;
using GD = Travane::GlobalDataScript;

using bench::LargestStage;
using bench::LoadStage;
using bench::Stages;

struct Quiet {
    Quiet() { engine::log::SetEcho(false); }
    std::ostringstream sink;
};

// A booted game showing stage `n`.
struct StageGame : Quiet {
    explicit StageGame(int n) : runner(firelane::SimOptions{}, sink, sink) {
        runner.Boot();
        Load(n);
    }
    ~StageGame() { runner.Shutdown(); }
    void Load(int n) {
        GD::SetNowLevel(n);
        GD::SetGameMode(GD::E_GAME_MODE::NEXT);
        runner.RunFrames(2);
    }
    // Puts the pieces on through the pointer and presses Play; false when that could not be done.
    bool Start(const std::vector<cs::Placement>& pieces, bool swipe) {
        std::string error;
        for (const cs::Placement& p : pieces) {
            static const char* kDirs[] = {"UP", "DOWN", "LEFT", "RIGHT"};
            bool ok =
                swipe ? runner.Swipe(static_cast<float>(p.x), static_cast<float>(p.y), kDirs[p.direction],
                                     0.3f, error)
                      : runner.DragPiece(p.button, static_cast<float>(p.x), static_cast<float>(p.y), error);
            if (!ok) {
                return false;
            }
        }
        return runner.Press("BtnPlay", error);
    }
    firelane::SimRunner runner;
};

void BM_LoadLevelStage(benchmark::State& state) {
    StageGame game(LargestStage());
    engine::World& world = engine::World::Current();
    auto* main = world.FindObjectOfType<GameMainScript>();
    if (main == nullptr) {
        state.SkipWithError("no GameMainScript in the game scene");
        return;
    }
    for (auto _ : state) {
        main->LoadLevelStage();
        state.PauseTiming();
        world.RunFrame(1.0f / 60); // the old stage goes at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevelStage)->Unit(benchmark::kMicrosecond);

void BM_RunningFrame(benchmark::State& state) {
    const int n = LargestStage();
    auto def = LoadStage(n);
    if (!def) {
        state.SkipWithError("stage file missing");
        return;
    }
    cs::SolveResult solved = cs::SolveStage(*def);
    StageGame game(n);
    engine::World& world = engine::World::Current();
    auto start = [&] {
        game.Load(n);
        if (!game.Start(solved.placements, def->swipe)) {
            return false;
        }
        for (int i = 0; i < 30; ++i) { // warm up: the engine is on its way
            world.RunFrame(1.0f / 60);
        }
        return true;
    };
    if (!start()) {
        state.SkipWithError("could not put the pieces on");
        return;
    }
    uint64_t allocations = 0;
    int64_t frames = 0;
    int64_t framesWithAllocations = 0;
    for (auto _ : state) {
        if (GD::GameMode() != GD::E_GAME_MODE::PLAY) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        uint64_t before = bench::AllocationCount();
        world.RunFrame(1.0f / 60);
        uint64_t made = bench::AllocationCount() - before;
        allocations += made;
        framesWithAllocations += made > 0 ? 1 : 0;
        ++frames;
    }
    // Effects that appear at events (a tile crossed, a coin taken) allocate; a frame in which nothing
    // appears must not. The median frame is such a frame unless something allocates every frame.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocating_frames_pct"] =
        100.0 * static_cast<double>(framesWithAllocations) / static_cast<double>(frames);
    state.counters["stage"] = n;
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelsSolve(benchmark::State& state) {
    auto def = LoadStage(static_cast<int>(state.range(0)));
    if (!def) {
        state.SkipWithError("stage file missing");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(cs::SolveStage(*def).solvable);
    }
}
BENCHMARK(BM_LevelsSolve)->DenseRange(1, Stages())->Unit(benchmark::kMillisecond);

void BM_LevelsSolveAll(benchmark::State& state) {
    std::vector<cs::StageDef> defs;
    const int stageCount = Stages();
    for (int n = 1; n <= stageCount; ++n) {
        if (auto d = LoadStage(n)) {
            defs.push_back(*d);
        }
    }
    for (auto _ : state) {
        for (const cs::StageDef& d : defs) {
            benchmark::DoNotOptimize(cs::SolveStage(d).solvable);
        }
    }
    state.counters["stages"] = static_cast<double>(defs.size());
}
BENCHMARK(BM_LevelsSolveAll)->Unit(benchmark::kMillisecond);

// Every stage played to its clear in the real headless game; reports game seconds per wall second.
void BM_Playthrough(benchmark::State& state) {
    std::vector<std::pair<cs::StageDef, cs::SolveResult>> stages;
    const int stageCount = Stages();
    for (int n = 1; n <= stageCount; ++n) {
        if (auto d = LoadStage(n)) {
            stages.emplace_back(*d, cs::SolveStage(*d));
        }
    }
    double gameSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < stages.size(); ++i) {
            firelane::GameRun run = firelane::RunInGame(static_cast<int>(i + 1), stages[i].second.placements);
            gameSeconds += run.seconds;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(BM_Playthrough)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
