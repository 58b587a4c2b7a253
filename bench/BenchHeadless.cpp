// Headless benchmarks: the store, the text table and scene switches, on the real game.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <streambuf>

#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "game/Catalogue.h"
#include "game/state/LanguageScript.h"
#include "host/GameHost.h"

namespace {

namespace fs = std::filesystem;

// A booted game on a fresh data folder, as the sim runs it.
struct Game {
    Game() {
        engine::log::SetEcho(false);
        std::string templ = (fs::temp_directory_path() / "firelane-bench-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so it needs the string's
        // own writable buffer.
        if (mkdtemp(templ.data()) != nullptr) {
            dir = templ;
        }
        host.Options().dataDir = dir;
        host.Options().language = engine::System::Language::English;
        std::string error;
        if (!host.Boot(error)) {
            // Thrown from the constructor, so no benchmark gets to run on a game that did not
            // boot.
            throw std::runtime_error(error);
        }
        host.Frame(1.0f / 60);
    }
    ~Game() {
        // The game is shut down before its data folder is deleted; the host member itself is
        // destroyed only after this body ends.
        host.Shutdown();
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which in a destructor would end
        // the process.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    firelane::GameHost host;
};

void BM_StoreSet(benchmark::State& state) {
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("firelane-bench-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::KeyValueStore store;
    store.Open(dir / "save.db");
    int i = 0;
    for (auto _ : state) {
        // The value rises each time, so no iteration sets the number already stored.
        store.SetInt("CoinCount", ++i);
    }
    store.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreSet)->Unit(benchmark::kMicrosecond);

void BM_LanguageLoad(benchmark::State& state) {
    for (auto _ : state) {
        // Drops the table left by the previous iteration, within the timed part, so the figure
        // covers reset and load together.
        Travane::LanguageScript::ResetStatics();
        Travane::LanguageScript::LoadCsv();
        benchmark::DoNotOptimize(Travane::LanguageScript::StrList().size());
    }
}
BENCHMARK(BM_LanguageLoad)->Unit(benchmark::kMicrosecond);

// Times the request and the frame that carries it out. The way back to the game scene is untimed
// and makes each later iteration start from there; for GameMain itself the figure is thus a reload
// of the same scene.
void SceneSwitch(benchmark::State& state, const char* scene) {
    Game game;
    engine::World& world = game.host.World();
    if (!world.HasScene(scene)) {
        state.SkipWithError("scene not registered");
        return;
    }
    for (auto _ : state) {
        world.LoadScene(scene);
        world.RunFrame(1.0f / 60); // the switch happens at the end of this frame
        state.PauseTiming();
        world.LoadScene(Travane::catalogue::kSceneGameMain);
        world.RunFrame(1.0f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(SceneSwitch, GameMain, Travane::catalogue::kSceneGameMain)
    ->Name("BM_SceneSwitch/GameMain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneSwitch, ProgressResult, Travane::catalogue::kSceneProgressResult)
    ->Name("BM_SceneSwitch/ProgressResult")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneSwitch, StarRoulette, Travane::catalogue::kSceneStarRoulette)
    ->Name("BM_SceneSwitch/StarRoulette")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneSwitch, ItemCollection, Travane::catalogue::kSceneItemCollection)
    ->Name("BM_SceneSwitch/ItemCollection")
    ->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    Game game;
    // Two seconds of game time (120 frames at 1/60) pass first, so that what the opening frames
    // allocate stays out of the count.
    for (int i = 0; i < 120; ++i) {
        game.host.Frame(1.0f / 60);
    }
    uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        game.host.Frame(1.0f / 60);
        ++frames;
    }
    // An average over the whole loop: 50 allocations in 200 frames give 0.25, so a fraction means
    // that some frames allocate nothing.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
