// Benchmarks of the stages: loading a level with the frame after it, a running frame with the fire
// engine driving (and its heap allocations), on the largest shipped stage and on generated winding-road
// stages up to 64 x 64; the level solver; a scripted playthrough of every stage.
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
#include "bench/StageGenerator.h"
#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/stage/GameMainScript.h"
#include "game/stage/StageControllerScript.h"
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

// A booted game, headless, as the scenario runner drives it.
struct HeadlessGame : Quiet {
    HeadlessGame() : runner(firelane::SimOptions{}, sink, sink) { runner.Boot(); }
    ~HeadlessGame() { runner.Shutdown(); }
    firelane::SimRunner runner;
};

// The stage of a benchmark: 0 the largest shipped stage, otherwise the generated one of that side.
std::optional<bench::StageCase> CaseOf(int size) {
    return size == 0 ? bench::ShippedCase(LargestStage()) : bench::GeneratedCase(size);
}

void Frame() {
    engine::World::Current().RunFrame(1.0f / 60);
}

// One timed load: the stage and the frame after it. Kept out of line so that a profiler can be
// switched on for exactly this (callgrind --toggle-collect='*LoadAndFrame*').
[[gnu::noinline]] void LoadAndFrame(GameMainScript& main, engine::World& world) {
    main.LoadLevelStage();
    world.RunFrame(1.0f / 60);
}

// One timed running frame, out of line for the same reason (callgrind --toggle-collect='*RunningStep*').
[[gnu::noinline]] void RunningStep(engine::World& world) {
    world.RunFrame(1.0f / 60);
}

// Loading the stage and the frame after it, in which the new stage starts (its scripts' Start, its
// physics bodies) and the old one goes.
void LoadLevelStage(benchmark::State& state, int size) {
    auto stage = CaseOf(size);
    if (!stage) {
        state.SkipWithError("stage missing");
        return;
    }
    HeadlessGame game;
    std::string why;
    if (!bench::StartRun(game.runner, *stage, Frame, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::World& world = engine::World::Current();
    auto* main = world.FindObjectOfType<GameMainScript>();
    if (main == nullptr) {
        state.SkipWithError("no GameMainScript in the game scene");
        return;
    }
    uint64_t allocations = 0;
    int64_t loads = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        LoadAndFrame(*main, world);
        allocations += bench::AllocationCount() - before;
        ++loads;
    }
    world.RunFrame(1.0f / 60); // the last loaded stage's predecessor goes at the end of this frame
    int stages = 0;
    for (engine::GameObject* obj : world.AllObjects()) {
        stages += obj->GetComponent<StageControllerScript>() != nullptr && !obj->IsDestroyed() ? 1 : 0;
    }
    if (GD::StageNum() != stage->number || stages != 1) {
        state.SkipWithError(
            ("the stage did not load as one stage (" + std::to_string(stages) + " stages)").c_str());
        return;
    }
    state.counters["road_cells"] = stage->roadCells;
    state.counters["allocs_per_load"] =
        loads > 0 ? static_cast<double>(allocations) / static_cast<double>(loads) : 0;
}

// One running frame (logic and physics) with the fire engine driving; each run that ends is started
// again, and a start that does not put the engine on its way fails the benchmark.
void RunningFrame(benchmark::State& state, int size) {
    auto stage = CaseOf(size);
    if (!stage) {
        state.SkipWithError("stage missing");
        return;
    }
    HeadlessGame game;
    std::string why;
    if (!bench::StartRun(game.runner, *stage, Frame, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::World& world = engine::World::Current();
    uint64_t allocations = 0;
    int64_t frames = 0;
    int64_t framesWithAllocations = 0;
    int64_t restarts = 0;
    for (auto _ : state) {
        if (!bench::RunGoing()) {
            state.PauseTiming();
            ++restarts;
            if (!bench::StartRun(game.runner, *stage, Frame, why)) {
                why = "restart " + std::to_string(restarts) + ": " + why;
                state.SkipWithError(why.c_str());
                return;
            }
            state.ResumeTiming();
        }
        uint64_t before = bench::AllocationCount();
        RunningStep(world);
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
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["road_cells"] = stage->roadCells;
}

void BM_LoadLevelStage(benchmark::State& state) {
    LoadLevelStage(state, 0);
}
BENCHMARK(BM_LoadLevelStage)->Unit(benchmark::kMicrosecond);
void BM_RunningFrame(benchmark::State& state) {
    RunningFrame(state, 0);
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelStageWinding(benchmark::State& state) {
    LoadLevelStage(state, static_cast<int>(state.range(0)));
}
void BM_RunningFrameWinding(benchmark::State& state) {
    RunningFrame(state, static_cast<int>(state.range(0)));
}
void GrowthSizes(benchmark::internal::Benchmark* b) {
    for (int size : bench::GrowthSizes()) {
        b->Arg(size);
    }
}
BENCHMARK(BM_LoadLevelStageWinding)->Apply(GrowthSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningFrameWinding)->Apply(GrowthSizes)->Unit(benchmark::kMicrosecond);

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
