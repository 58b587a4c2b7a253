// Drawing benchmarks: whole frames (logic, world and UI drawing, present) offscreen through the SDL back
// end, with the GL renderer and with SDL's software renderer, at phone and full design resolution.
#include <benchmark/benchmark.h>

#include "bench/BenchStages.h"

#include <SDL.h>

#include <chrono>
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
using bench::LoadStage;

// An offscreen window with the asked renderer ("opengl" or "software") and a booted game on it.
struct DrawGame {
    // `script` (a scenario that boots the game itself) sets the scene up; without one a plain boot.
    DrawGame(const char* driver, int width, int height, const char* script) {
        engine::log::SetEcho(false);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        engine::sdl::SdlApp::Options video;
        video.width = width;
        video.height = height;
        video.offscreen = true;
        video.vsync = false;
        video.audio = false;
        if (!sdl.Open(video, error)) {
            return;
        }
        if (sdl.RendererName() != driver) {
            error = "asked for the " + std::string(driver) + " renderer, got " + sdl.RendererName();
            return;
        }
        runner = std::make_unique<firelane::SimRunner>(firelane::SimOptions{}, sink, sink);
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
    }
    // One frame as `firelane play` runs it.
    void Frame() {
        engine::World& world = engine::World::Current();
        world.RunFrame(1.0f / 60);
        sdl.Draw(world);
        sdl.Present();
    }
    engine::sdl::SdlApp sdl;
    std::string error;
    std::ostringstream sink;
    std::unique_ptr<firelane::SimRunner> runner;
};

// Frames per wall-clock second (GL work runs on Mesa's threads, so CPU time would flatter it).
void Report(benchmark::State& state, DrawGame& game, int64_t frames, double seconds) {
    state.counters["fps"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
    state.counters["world_items"] = static_cast<double>(game.sdl.LastWorldItems());
}

// The largest stage with the fire engine on its way; a cleared or failed run is started again.
void DrawStage(benchmark::State& state, const char* driver, int width, int height) {
    const int n = LargestStage();
    auto def = LoadStage(n);
    if (!def) {
        state.SkipWithError("stage file missing");
        return;
    }
    cs::SolveResult solved = cs::SolveStage(*def);
    DrawGame game(driver, width, height, nullptr);
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    auto start = [&] {
        GD::SetNowLevel(n);
        GD::SetGameMode(GD::E_GAME_MODE::NEXT);
        game.runner->RunFrames(2);
        std::string error;
        for (const cs::Placement& p : solved.placements) {
            static const char* kDirs[] = {"UP", "DOWN", "LEFT", "RIGHT"};
            bool ok = def->swipe ? game.runner->Swipe(static_cast<float>(p.x), static_cast<float>(p.y),
                                                      kDirs[p.direction], 0.3f, error)
                                 : game.runner->DragPiece(p.button, static_cast<float>(p.x),
                                                          static_cast<float>(p.y), error);
            if (!ok) {
                return false;
            }
        }
        if (!game.runner->Press("BtnPlay", error)) {
            return false;
        }
        for (int i = 0; i < 30; ++i) { // warm up: the engine is on its way, every texture made
            game.Frame();
        }
        return true;
    };
    if (!start()) {
        state.SkipWithError("could not put the pieces on");
        return;
    }
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (GD::GameMode() != GD::E_GAME_MODE::PLAY) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        game.Frame();
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    Report(state, game, frames, seconds);
    state.counters["stage"] = n;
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
    int64_t frames = 0;
    auto t0 = Clock::now();
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    Report(state, game, frames, std::chrono::duration<double>(Clock::now() - t0).count());
}

#define FIRELANE_DRAW(fn, what, driver, path, w, h)                                                          \
    BENCHMARK_CAPTURE(fn, what##_##path##_##w##x##h, driver, w, h)                                           \
        ->Name("BM_Draw/" #what "/" #path "/" #w "x" #h)                                                     \
        ->Unit(benchmark::kMillisecond)

FIRELANE_DRAW(DrawStage, Stage, "opengl", gl, 540, 960);
FIRELANE_DRAW(DrawStage, Stage, "software", software, 540, 960);
FIRELANE_DRAW(DrawStage, Stage, "opengl", gl, 1080, 1920);
FIRELANE_DRAW(DrawStage, Stage, "software", software, 1080, 1920);
FIRELANE_DRAW(DrawCollection, Collection, "opengl", gl, 540, 960);
FIRELANE_DRAW(DrawCollection, Collection, "software", software, 540, 960);
FIRELANE_DRAW(DrawCollection, Collection, "opengl", gl, 1080, 1920);
FIRELANE_DRAW(DrawCollection, Collection, "software", software, 1080, 1920);

} // namespace
