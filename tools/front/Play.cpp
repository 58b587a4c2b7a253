// `firelane play`: boots the game through the mid-end (or runs a scenario script that boots it), then
// drives it from the window in real time.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/Catalogue.h"
#include "host/GameHost.h"
#include "tools/cli/CliSupport.h"
#include "tools/cli/Sim.h"
#include "tools/front/FrontEnd.h"
#include "tools/front/ScriptFile.h"
#include "tools/front/WindowSize.h"

namespace firelane::front {

namespace catalogue = Travane::catalogue;

int RunPlay(int argc, char** argv) {
    CLI::App app{"Opens the game window", "firelane play"};
    std::string dataDir;
    std::string window = "540x960";
    bool fullscreen = false;
    uint32_t seed = 0;
    int64_t maxFrames = 0;
    int fps = -1; // not given
    std::string lang;
    std::string scriptFile;
    app.add_option("--data-dir", dataDir,
                   "keep the saved progress in this folder (default: the user's data folder)");
    app.add_option("--seed", seed, "random seed, 0 to 4294967295 (default 0: one from the clock)");
    app.add_option("--window", window, "window size WxH in pixels, 64 to 8192 each (default 540x960)");
    app.add_flag("--fullscreen", fullscreen, "fill the screen");
    app.add_option("--lang", lang, "the game's language, ja or en (default: the system's)")
        ->check(CLI::IsMember({"ja", "en"}));
    app.add_option(
           "--frames", maxFrames,
           "quit after this many presented frames, 1 to 1000000000 (benchmarks; default: run until closed)")
        ->check(CLI::Range(int64_t{1}, int64_t{1000000000}));
    app.add_option("--fps", fps,
                   "frames per second where vsync does not pace the window, 0 to 1000 (default: the "
                   "display's refresh rate, 60 where unknown; 0 for no cap)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--script", scriptFile,
                   "run this scenario script (at most 1 MB; it boots the game) at once, then play on in the "
                   "window from where it ends, under its settings (seed, clock, language)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    int width = 0, height = 0;
    if (!ParseWindowSize(window, width, height)) {
        std::cerr << "firelane play: --window wants WxH with sizes from 64 to 8192, got \"" << window
                  << "\"\n";
        return 2;
    }
    SimScript script;
    if (!scriptFile.empty() && !LoadScript(scriptFile, "firelane play", script)) {
        return 2;
    }
    std::string why;
    if (!engine::sdl::SdlApp::DisplayAvailable(why)) {
        std::cerr << "firelane play: " << why << "; run headless instead: 'firelane sim SCRIPT' or "
                  << "'firelane shot --out FILE.png' (or 'xvfb-run firelane play')\n";
        return 1;
    }
    engine::log::SetEcho(true); // the player's terminal shows the debug and error log
    engine::sdl::SdlApp sdl;
    engine::sdl::SdlApp::Options options;
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen;
    options.fps = fps < 0 ? 0 : (fps == 0 ? -1 : fps); // the window's own cap, none, or the one asked
    options.title = catalogue::kWindowTitle;
    options.icon = catalogue::kWindowIcon;
    std::string error;
    if (!sdl.Open(options, error)) {
        std::cerr << "firelane play: " << error << "; run headless instead: 'firelane sim SCRIPT' or "
                  << "'firelane shot --out FILE.png'\n";
        return 1;
    }

    std::filesystem::path data = dataDir.empty() ? std::filesystem::path(engine::sdl::SdlApp::PreferencePath(
                                                       catalogue::kOrganisation, catalogue::kDataFolder))
                                                 : std::filesystem::path(dataDir);
    if (data.empty()) {
        std::cerr << "firelane play: no data folder; pass --data-dir DIR\n";
        return 2;
    }
    if (std::string bad; !PrepareDataDir(data, bad)) {
        std::cerr << "firelane play: " << bad << "\n";
        return 2;
    }
    std::optional<GameHost> own;
    std::ostringstream dumps; // snapshots a script prints are not the window's business
    std::unique_ptr<SimRunner> runner;
    GameHost* game = nullptr;
    bool firstLogicDone = false; // the first frame's logic ran while the drawing was prepared
    if (!scriptFile.empty()) {
        SimOptions sim;
        sim.dataDir = data;
        if (seed != 0) {
            sim.seed = seed;
        }
        sim.japanese = lang == "ja";
        try {
            runner = std::make_unique<SimRunner>(sim, dumps, std::cerr);
            if (int rc = runner->Run(script, scriptFile); rc != kSimOk) {
                return rc;
            }
        } catch (const StopRequestedError& e) {
            std::cerr << "firelane play: " << e.what() << "\n";
            return StoppedExitCode();
        } catch (const std::exception& e) {
            std::cerr << "firelane play: " << scriptFile << ": " << e.what() << "\n";
            return 1;
        }
        if (!runner->Host().Booted()) {
            std::cerr << "firelane play: " << scriptFile << ": the script does not boot the game ('boot')\n";
            return 2;
        }
        engine::log::SetEcho(true); // the runner kept the script's lines to itself
        game = &runner->Host();
    } else {
        GameHostOptions options;
        options.dataDir = data;
        options.seed =
            seed != 0 ? seed
                      : static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
        if (!lang.empty()) {
            options.language =
                lang == "ja" ? engine::System::Language::Japanese : engine::System::Language::English;
        } // otherwise the system's locale
        game = &own.emplace(options);
        // The save's checkpoints wait for the disk; the ones asked for while the game boots are made
        // once its first frame is on the screen.
        engine::KeyValueStore::Current().HoldFlushes();
        // The game boots and runs its first frame's logic on a thread of its own while the GL driver
        // builds the drawing code of that frame (milliseconds on a CPU rasteriser). Meanwhile this
        // thread makes only SDL calls and the game none, and neither reads what the other writes
        // before the join.
        std::string bootError;
        bool booted = false;
        std::exception_ptr thrown;
        std::thread boot([game, &bootError, &booted, &thrown] {
            try {
                booted = game->Boot(bootError) && game->Frame(0.0f);
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        sdl.PrepareDrawing();
        boot.join();
        if (thrown) {
            std::rethrow_exception(thrown);
        }
        if (!booted) {
            std::cerr << "firelane play: " << bootError << "\n";
            return 1;
        }
        firstLogicDone = true;
    }
    GameHost& host = *game;
    engine::sdl::SdlApp::InstallUriOpener();

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    int64_t presented = 0;
    while (sdl.PumpEvents(host.World()) && !host.QuitRequested() && !StopRequested()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        host.SetPaused(sdl.Paused());
        if (firstLogicDone) {
            firstLogicDone = false; // its frame is drawn now
        } else if (!host.Frame(dt)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30)); // away: nothing to draw
            continue;
        }
        engine::log::Take(); // already echoed; nothing reads the kept lines in play
        if (host.Paused()) {
            continue; // the pause was delivered; the window is not shown
        }
        sdl.PlaySounds();
        sdl.Draw(host.World());
        sdl.Present();
        if (++presented == 1) {
            engine::KeyValueStore::Current().ResumeFlushes();
        }
        if (maxFrames > 0 && presented >= maxFrames) {
            break;
        }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr, "firelane play: %lld frames in %.2f s (%.1f fps, renderer %s)\n",
                 static_cast<long long>(presented), seconds, seconds > 0 ? presented / seconds : 0.0,
                 sdl.RendererName().c_str());
    engine::KeyValueStore::Current().ResumeFlushes();
    host.Shutdown();
    sdl.Close();
    return StopRequested() ? StoppedExitCode() : 0;
}

} // namespace firelane::front
