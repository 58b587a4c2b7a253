// Drawing benchmarks: whole frames (logic, world and UI drawing, present) through the SDL back end in a
// real window (under Xvfb in `make bench`), with the GL renderer, with SDL's software renderer and as
// `firelane play` runs, at phone and full design resolution; generated stages for the growth table;
// scene switches with the new scene's first drawn frame. Frame rates are from the median frame; heap
// allocations and CPU time are the whole process's over the frames.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BenchStages.h"
#include "bench/StageGenerator.h"

#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/state/GlobalDataScript.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

namespace {

namespace cs = content::stages;
using GD = Travane::GlobalDataScript;

using Clock = std::chrono::steady_clock;

using bench::LargestStage;

// Where the frames are shown: a real window when there is a display (the benchmarks run under Xvfb in
// `make bench`), SDL's offscreen driver otherwise (presenting there costs nothing, so figures flatter).
bool RealWindow() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// A window with the asked renderer ("opengl" or "software"; empty: the one `firelane play` picks, with
// its vsync and frame cap) and a booted game on it.
struct DrawGame {
    // `script` (a scenario that boots the game itself) sets the scene up; without one a plain boot.
    DrawGame(const char* driver, int width, int height, const char* script,
             std::optional<std::filesystem::path> dataDir = std::nullopt) {
        engine::log::SetEcho(false);
        const bool asPlay = *driver == '\0';
        engine::sdl::SdlApp::Options video;
        video.width = width;
        video.height = height;
        video.offscreen = !RealWindow();
        video.audio = false;
        if (!asPlay) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            video.vsync = false;
            video.fps = -1; // as fast as frames go: the figure is the frame's own cost
        }
        if (!sdl.Open(video, error)) {
            return;
        }
        if (!asPlay && sdl.RendererName() != driver) {
            error = "asked for the " + std::string(driver) + " renderer, got " + sdl.RendererName();
            return;
        }
        firelane::SimOptions options;
        options.dataDir = std::move(dataDir);
        runner = std::make_unique<firelane::SimRunner>(options, sink, sink);
        if (script == nullptr) {
            runner->Boot();
            return;
        }
        firelane::SimParseError parseError;
        auto parsed = firelane::ParseSimScript(script, parseError);
        if (!parsed) {
            error = "set-up script, line " + std::to_string(parseError.line) + ": " + parseError.message;
        } else if (runner->Run(*parsed, "set-up") != firelane::kSimOk) {
            error = "set-up script failed: " + sink.str();
        }
    }
    ~DrawGame() {
        if (runner) {
            runner->Shutdown();
        }
        sdl.Close();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "");
    }
    // One frame as `firelane play` runs it.
    void Frame() {
        engine::World& world = engine::World::Current();
        world.RunFrame(1.0f / 60);
        sdl.PlaySounds();
        sdl.Draw(world);
        sdl.Present();
    }
    engine::sdl::SdlApp sdl;
    std::string error;
    std::ostringstream sink;
    std::unique_ptr<firelane::SimRunner> runner;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Per-frame wall times of a benchmark's frames, with the process's CPU time over them and the heap
// allocations in them; reported as the median frame (frames per second from it), its spread, and the
// rest. Allocations are also told apart by where they are made: in the window system's and GL
// driver's own code (Xlib's round trip at each present, Mesa's per draw) or anywhere else.
struct FrameLog {
    void Begin() {
        times.reserve(static_cast<size_t>(kMaxFrames));
        bench::NoteSystemLibraries(); // the window and its renderer are open by now
        cpu0 = CpuSeconds();
        wall0 = Clock::now();
    }
    // Around each frame: the counts before it.
    void Start() {
        allocs0 = bench::AllocationCount();
        system0 = bench::SystemAllocationCount();
        t0 = Clock::now();
    }
    // After each frame: its wall time and what it allocated.
    void Stop() {
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t allocations = bench::AllocationCount() - allocs0;
        const uint64_t system = bench::SystemAllocationCount() - system0;
        times.push_back(seconds);
        allocs += allocations;
        systemAllocs += system;
        allocating += allocations > 0 ? 1 : 0;
        allocatingElsewhere += allocations > system ? 1 : 0;
    }
    void Report(benchmark::State& state, DrawGame& game) {
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        const double cpu = CpuSeconds() - cpu0;
        if (times.empty()) {
            return;
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) {
            return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
        };
        const double median = at(0.5);
        state.counters["fps"] = median > 0 ? 1.0 / median : 0;
        state.counters["median_ms"] = median * 1e3;
        state.counters["p10_ms"] = at(0.1) * 1e3;
        state.counters["p90_ms"] = at(0.9) * 1e3;
        state.counters["frames"] = static_cast<double>(times.size());
        state.counters["cpu_per_s"] = wall > 0 ? cpu / wall : 0;
        const auto frames = static_cast<double>(times.size());
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
        state.counters["allocating_frames_pct"] = 100.0 * static_cast<double>(allocating) / frames;
        state.counters["system_allocs_per_frame"] = static_cast<double>(systemAllocs) / frames;
        state.counters["allocating_elsewhere_frames_pct"] =
            100.0 * static_cast<double>(allocatingElsewhere) / frames;
        state.counters["window"] = RealWindow() ? 1 : 0;
        state.counters["vsync"] = game.sdl.VsyncBlocks() ? 1 : 0;
        state.counters["cap_fps"] = game.sdl.FrameCap();
        state.counters["world_items"] = static_cast<double>(game.sdl.LastWorldItems());
        state.counters["rss_mb"] = bench::CurrentRssMb();
    }
    static constexpr int kMaxFrames = 1000;
    std::vector<double> times;
    uint64_t allocs = 0, systemAllocs = 0;
    int64_t allocating = 0, allocatingElsewhere = 0;
    double cpu0 = 0;
    uint64_t allocs0 = 0, system0 = 0;
    Clock::time_point wall0, t0;
};

// A stage with the fire engine on its way; a cleared or failed run is started again (and a start
// that does not put the engine on its way fails the benchmark). `size` 0 is the largest shipped stage.
void DrawStage(benchmark::State& state, const char* driver, int width, int height, int size) {
    auto stage = size == 0 ? bench::ShippedCase(LargestStage()) : bench::GeneratedCase(size);
    if (!stage) {
        state.SkipWithError("stage missing");
        return;
    }
    DrawGame game(driver, width, height, nullptr);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    auto frame = [&] { game.Frame(); };
    std::string why;
    if (!bench::StartRun(*game.runner, *stage, frame, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    FrameLog log;
    int64_t restarts = 0;
    log.Begin();
    for (auto _ : state) {
        if (!bench::RunGoing()) {
            state.PauseTiming();
            ++restarts;
            if (!bench::StartRun(*game.runner, *stage, frame, why)) {
                why = "restart " + std::to_string(restarts) + ": " + why;
                state.SkipWithError(why.c_str());
                return;
            }
            state.ResumeTiming();
        }
        log.Start();
        game.Frame();
        log.Stop();
    }
    log.Report(state, game);
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["road_cells"] = stage->roadCells;
}

// The collection screen as a player reaches it (through the SKINS button, with coins to spend): the
// chosen skin, a grid of skin cards, the coin counter and buttons.
constexpr const char* kCollection = "store-int CoinCount 1200\n"
                                    "boot\n"
                                    "frames 10\n"
                                    "press BtnSkins\n"
                                    "until scene ItemCollection within 2\n";

void DrawCollection(benchmark::State& state, const char* driver, int width, int height) {
    DrawGame game(driver, width, height, kCollection);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) {
        game.Frame();
    }
    FrameLog log;
    log.Begin();
    for (auto _ : state) {
        log.Start();
        game.Frame();
        log.Stop();
    }
    log.Report(state, game);
}

// A scene switch as the player sees it: the frame in which the switch is asked (and happens, at its
// end) and the new scene's first drawn frame, in a fresh window and game each time, so that every
// visit is a first visit (nothing of the scene's pictures, texts or fonts made yet in the process). The
// data folder is kept across the visits, with one untimed visit first, as on a player's machine after
// the first run: rasterised pictures are in its sprite cache. Reported as the two frames' time over two
// normal frames of the game scene measured just before.
void DrawSceneSwitch(benchmark::State& state, const char* driver, const char* scene) {
    std::vector<double> over;
    std::vector<double> normal;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("firelane-bench-switch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    bool warm = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm) {
            warm = true;
            DrawGame first(driver, 540, 960, nullptr, data);
            engine::World::Current().LoadScene(scene);
            for (int i = 0; i < 5; ++i) {
                first.Frame();
            }
        }
        auto game = std::make_unique<DrawGame>(driver, 540, 960, nullptr, data);
        if (!game->error.empty()) {
            state.SkipWithError(game->error.c_str());
            return;
        }
        engine::World& world = engine::World::Current();
        if (!world.HasScene(scene)) {
            state.SkipWithError("scene not registered");
            return;
        }
        std::vector<double> frames;
        for (int i = 0; i < 40; ++i) {
            auto t0 = Clock::now();
            game->Frame();
            frames.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        std::sort(frames.begin() + 20, frames.end());
        const double usual = frames[30];
        state.ResumeTiming();
        auto t0 = Clock::now();
        world.LoadScene(scene);
        game->Frame(); // the switch happens at the end of this frame's logic
        game->Frame(); // the new scene's first drawn frame
        const double both = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        if (world.SceneName() != scene) {
            state.SkipWithError("the scene did not switch");
            return;
        }
        over.push_back(both - 2 * usual);
        normal.push_back(usual);
        game.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
    std::sort(over.begin(), over.end());
    std::sort(normal.begin(), normal.end());
    state.counters["over_normal_ms"] = over[over.size() / 2] * 1e3;
    state.counters["max_over_normal_ms"] = over.back() * 1e3;
    state.counters["normal_frame_ms"] = normal[normal.size() / 2] * 1e3;
}

constexpr int kFrames = 400; // frames per drawing benchmark: enough for a steady median

#define FIRELANE_DRAW(fn, what, driver, path, w, h)                                                          \
    BENCHMARK_CAPTURE(fn, what##_##path##_##w##x##h, driver, w, h)                                           \
        ->Name("BM_Draw/" #what "/" #path "/" #w "x" #h)                                                     \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(kFrames)

void DrawStageShipped(benchmark::State& state, const char* driver, int width, int height) {
    DrawStage(state, driver, width, height, 0);
}

FIRELANE_DRAW(DrawStageShipped, Stage, "opengl", gl, 540, 960);
FIRELANE_DRAW(DrawStageShipped, Stage, "software", software, 540, 960);
FIRELANE_DRAW(DrawStageShipped, Stage, "opengl", gl, 1080, 1920);
FIRELANE_DRAW(DrawStageShipped, Stage, "software", software, 1080, 1920);
// `firelane play`'s own path: the renderer it picks on this machine, with its vsync and frame cap.
FIRELANE_DRAW(DrawStageShipped, Stage, "", play, 540, 960);
FIRELANE_DRAW(DrawCollection, Collection, "opengl", gl, 540, 960);
FIRELANE_DRAW(DrawCollection, Collection, "software", software, 540, 960);
FIRELANE_DRAW(DrawCollection, Collection, "opengl", gl, 1080, 1920);
FIRELANE_DRAW(DrawCollection, Collection, "software", software, 1080, 1920);

// Generated winding-road stages on the software path, for the growth table.
void DrawWinding(benchmark::State& state) {
    DrawStage(state, "software", 540, 960, static_cast<int>(state.range(0)));
}
BENCHMARK(DrawWinding)
    ->Name("BM_Draw/Winding/software/540x960")
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int size : bench::GrowthSizes()) {
            b->Arg(size);
        }
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

#define FIRELANE_SWITCH(scene, driver, path)                                                                 \
    BENCHMARK_CAPTURE(DrawSceneSwitch, scene##_##path, driver, #scene)                                       \
        ->Name("BM_SceneSwitchDrawn/" #scene "/" #path)                                                      \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(7)

FIRELANE_SWITCH(ItemCollection, "software", software);
FIRELANE_SWITCH(StarRoulette, "software", software);
FIRELANE_SWITCH(ProgressResult, "software", software);
FIRELANE_SWITCH(ItemCollection, "opengl", gl);
FIRELANE_SWITCH(StarRoulette, "opengl", gl);
FIRELANE_SWITCH(ProgressResult, "opengl", gl);

} // namespace
