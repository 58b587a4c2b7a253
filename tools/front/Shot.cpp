// `firelane shot`: runs a scene, a stage or a scenario script headless, then draws one frame offscreen
// and writes it as a PNG.
#include <iostream>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/backend/sdl/Pixels.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/World.h"
#include "tools/cli/CliSupport.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"
#include "tools/front/FrontEnd.h"
#include "tools/front/ScriptFile.h"
#include "tools/front/WindowSize.h"

namespace firelane::front {

// Turns the options into one list of script commands, runs it through a `SimRunner`, and draws the
// resulting current world once. Bad options or input return 2, rendering, saving or other
// exceptions return 1, and a failed or stopped run returns its own code.
int RunShot(int argc, char** argv) {
    CLI::App app{"Renders a scene or a stage offscreen to PNG", "firelane shot"};
    std::string scene, scriptFile, size = "540x960", out, dataDir;
    int stage = 0;
    int64_t frames = -1;
    uint32_t seed = 1;
    std::string lang;
    app.add_option("--scene", scene, "start in this scene instead of the game's start scene");
    app.add_option("--stage", stage,
                   "play this stage number, 1 to 9999 (saved as the current level before boot)")
        ->check(CLI::Range(1, 9999));
    app.add_option("--script", scriptFile,
                   "run this scenario script (at most 1 MB) first (it boots the game itself)");
    app.add_option("--frames", frames,
                   "frames to run before the picture, 0 to 10000000 (default 30; after a script 0)")
        ->check(CLI::Range(int64_t{0}, int64_t{10000000}));
    app.add_option("--size", size, "picture size WxH in pixels, 64 to 8192 each (default 540x960)");
    app.add_option("--out", out, "the PNG file to write")->required();
    app.add_option("--data-dir", dataDir, "use and keep this data folder");
    app.add_option("--seed", seed, "random seed, 0 to 4294967295");
    app.add_option("--lang", lang, "the game's language, ja or en (a script's lang command wins)")
        ->check(CLI::IsMember({"ja", "en"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // `exit` prints the help or the error and gives 0 for `--help`; the library's various
        // error codes all become 2.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    int width = 0, height = 0;
    if (!ParseWindowSize(size, width, height)) {
        std::cerr << "firelane shot: --size wants WxH with sizes from 64 to 8192, got \"" << size << "\"\n";
        return 2;
    }
    if (!dataDir.empty()) {
        std::string error;
        if (!PrepareDataDir(dataDir, error)) {
            std::cerr << "firelane shot: " << error << "\n";
            return 2;
        }
    }

    // The run is a scenario: staged store values, then the script or a plain boot, then extra frames.
    std::ostringstream prefix;
    // 0 lies outside the option's range and so means no stage was given. `--stage 7` yields two
    // commands, setting NowLevel and StageNum to 7.
    if (stage > 0) {
        prefix << "store-int NowLevel " << stage << "\nstore-int StageNum " << stage << "\n";
    }
    SimScript script;
    // The prefix is parsed apart from the user's script, so line numbers in that script's errors
    // still count from its own first line.
    if (!ParseScript(prefix.str(), "firelane shot", script)) {
        return 2;
    }
    if (!scriptFile.empty()) {
        SimScript body;
        if (!LoadScript(scriptFile, "firelane shot", body)) {
            return 2;
        }
        // The script goes after the stored values, which must be in place before its `boot`
        // command runs.
        script.commands.insert(script.commands.end(), body.commands.begin(), body.commands.end());
    } else {
        SimScript boot;
        ParseScript("boot\n", "firelane shot", boot);
        script.commands.insert(script.commands.end(), boot.commands.begin(), boot.commands.end());
    }
    // -1 means `--frames` was not given. An explicit 0 is kept, so a plain boot can be pictured
    // without the 30 extra frames.
    if (frames < 0) {
        frames = scriptFile.empty() ? 30 : 0;
    }

    SimOptions options;
    options.seed = seed;
    // Without `--lang` the string is empty, which leaves this false just as `en` does.
    options.japanese = lang == "ja";
    if (!dataDir.empty()) {
        options.dataDir = dataDir;
    }
    if (!scene.empty()) {
        options.startScene = scene;
    }
    // Declared outside the `try` block, so it outlives the runner created there. Opening it first
    // also means a renderer failure is reported before any command runs.
    engine::sdl::SdlApp sdl;
    engine::sdl::SdlApp::Options video;
    video.width = width;
    video.height = height;
    video.offscreen = true;
    video.vsync = false;
    video.audio = false;
    std::string error;
    if (!sdl.Open(video, error)) {
        std::cerr << "firelane shot: " << error << "\n";
        return 1;
    }
    try {
        std::ostringstream dumps; // snapshots a script prints are not the picture's business
        SimRunner runner(options, dumps, std::cerr);
        // Without a script file the commands come from the options, so the run is labelled with
        // the command's name.
        int rc = runner.Run(script, scriptFile.empty() ? "firelane shot" : scriptFile);
        if (rc != kSimOk) {
            return rc;
        }
        // Checked after the run because the scene the world ends up in is known only then; an
        // unknown one returns 2 before any extra frame or picture.
        if (!engine::World::Current().HasScene(engine::World::Current().SceneName())) {
            std::cerr << "firelane shot: no scene named \"" << scene << "\"\n";
            return 2;
        }
        // These frames advance the game without drawing; only the state after the last one reaches
        // the picture.
        runner.RunFrames(frames);
        engine::World& world = engine::World::Current();
        sdl.Draw(world);
        engine::sdl::Pixels pixels;
        // A failed read-back skips the save. `ReadPixels` takes no error string, so an empty
        // `error` selects the read-back message.
        if (!sdl.ReadPixels(pixels) || !pixels.SavePng(out, error)) {
            std::cerr << "firelane shot: " << (error.empty() ? "cannot read the picture back" : error)
                      << "\n";
            return 1;
        }
        std::cerr << "firelane shot: wrote " << out << " (" << pixels.width << "x" << pixels.height
                  << ", scene " << world.SceneName() << ")\n";
    } catch (const StopRequestedError& e) {
        std::cerr << "firelane shot: " << e.what() << "\n";
        return StoppedExitCode();
    } catch (const std::exception& e) {
        std::cerr << "firelane shot: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace firelane::front
