// The browser's entry: the game's mid-end (GameHost) driven by the page's animation frames
// (emscripten_set_main_loop runs requestAnimationFrame), so nothing blocks the page.
//
// The page's script (web/firelane-page.js) has put the saved data folder back into /save before main
// runs; after every frame it hands whatever changed there to the browser's storage again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/System.h"
#include "game/Catalogue.h"
#include "host/GameHost.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimBridge.h"

namespace {

namespace fs = std::filesystem;

// Where the data package puts the resources (a short path: the page's file system resolves paths in
// JavaScript, one folder at a time), and the folder the page keeps in the browser's storage.
const fs::path kResourceRoot = "/res";
const fs::path kDataDir = "/save";

struct WebGame {
    engine::sdl::SdlApp sdl;
    std::unique_ptr<firelane::GameHost> host;
    double lastMs = 0;
    bool firstFramePresented = false;
    bool flushesHeld = false; // the store's checkpoints wait until the first frame is on the screen
    // Log lines since the last snapshot, as `firelane sim` reports them.
    std::vector<engine::LogLine> log;
    std::string reply; // the last string handed to the page
};

std::unique_ptr<WebGame> gGame;

// Log lines go to the browser console (errors as errors) and into the next snapshot.
void ForwardLog(WebGame& game) {
    for (engine::LogLine& line : engine::log::Take()) {
        if (line.level == engine::LogLevel::Error) {
            EM_ASM({ console.error("firelane: " + UTF8ToString($0)); }, line.text.c_str());
        } else {
            EM_ASM({ console.log("firelane: " + UTF8ToString($0)); }, line.text.c_str());
        }
        game.log.push_back(std::move(line));
        if (game.log.size() > 2000) {
            game.log.erase(game.log.begin(), game.log.begin() + 1000);
        }
    }
}

void Frame() {
    WebGame& game = *gGame;
    firelane::GameHost& host = *game.host;
    if (game.firstFramePresented && game.flushesHeld) {
        // The checkpoints asked for while the game booted and drew its first frame (what they write is
        // already in the write-ahead log, which goes to the browser's storage with every frame).
        game.flushesHeld = false;
        engine::KeyValueStore::Current().ResumeFlushes();
    }
    game.sdl.PumpEvents(host.World()); // a page is never closed from inside
    const double nowMs = emscripten_get_now();
    const float dt = static_cast<float>((nowMs - game.lastMs) / 1000.0);
    game.lastMs = nowMs;
    host.SetPaused(game.sdl.Paused());
    const bool ran = host.Frame(dt);
    const double logicMs = emscripten_get_now() - nowMs;
    ForwardLog(game);
    if (ran && !host.Paused()) {
        game.sdl.PlaySounds();
        game.sdl.Draw(host.World());
        game.sdl.Present();
    }
    const double drawMs = emscripten_get_now() - nowMs - logicMs;
    // Whatever this frame wrote into the data folder (the pause frame's saves too) goes to the
    // browser's storage now; the frame's logic and drawing times go to the page's figures.
    EM_ASM({ FireLane.afterFrame($0, $1); }, logicMs, drawMs);
    if (ran && !game.firstFramePresented) {
        game.firstFramePresented = true;
        EM_ASM({ FireLane.firstFrame(); });
    }
}

} // namespace

extern "C" {

// The snapshot `firelane sim` prints, as JSON text (objects too when `withObjects`).
EMSCRIPTEN_KEEPALIVE const char* firelane_snapshot(int withObjects) {
    if (!gGame) {
        return "null";
    }
    ForwardLog(*gGame);
    gGame->reply = firelane::SimSnapshot(gGame->host->World(), gGame->log, withObjects != 0).dump();
    gGame->log.clear();
    return gGame->reply.c_str();
}

// Where a thing is on the game's screen (design pixels, origin bottom left), as JSON {"x","y"} or
// {"error"}: "ui NAME" is a UI object's centre, "press TARGET" a pressable object (as `press` in a
// scenario finds it), "world X Y" a point of the level through the main camera.
EMSCRIPTEN_KEEPALIVE const char* firelane_screen_point(const char* query) {
    if (!gGame) {
        return "{\"error\":\"not started\"}";
    }
    engine::World& world = gGame->host->World();
    const std::string q = query;
    engine::Vec2 p{};
    std::string error;
    bool ok = false;
    if (q.rfind("ui ", 0) == 0) {
        ok = firelane::SimObjectScreenCenter(world, q.substr(3), p, error);
    } else if (q.rfind("press ", 0) == 0) {
        ok = firelane::SimFindPressTarget(world, q.substr(6), p, error);
    } else if (float x = 0, y = 0; std::sscanf(q.c_str(), "world %f %f", &x, &y) == 2) {
        ok = firelane::SimWorldToScreen(world, {x, y, 0}, p, error);
    } else {
        error = "unknown query \"" + q + "\"";
    }
    nlohmann::json out = ok ? nlohmann::json{{"x", p.x}, {"y", p.y}} : nlohmann::json{{"error", error}};
    gGame->reply = out.dump();
    return gGame->reply.c_str();
}

// Runs `frames` logic frames of 1/60 s at once with nothing drawn, timed as one batch by the same code
// as a script's `time-frames` on the desktop (its clock is performance.now() here); the same JSON.
EMSCRIPTEN_KEEPALIVE const char* firelane_time_frames(int frames) {
    if (!gGame || frames < 1) {
        return "null";
    }
    const firelane::FrameBatchTiming timing = firelane::TimeHostFrames(*gGame->host, frames, 1.0f / 60.0f);
    gGame->lastMs = emscripten_get_now(); // the next frame's length leaves the batch out
    gGame->reply = firelane::FrameBatchJson(timing).dump();
    return gGame->reply.c_str();
}

// Opens `uri` through the system service the game's own links go through (System::OpenURI and the
// opener SDL installs: a new tab), for tests.
EMSCRIPTEN_KEEPALIVE void firelane_open_uri(const char* uri) {
    engine::System::OpenURI(uri);
}

// Runs the save store's code once, on a store in memory, for the worker that compiled the module:
// on an instance of its own it calls this while the page's instance starts, and the page then finds
// that code compiled (the browser compiles each function on its first call, once for the module).
EMSCRIPTEN_KEEPALIVE void firelane_warm_up() {
    engine::KeyValueStore store;
    if (store.OpenInMemory()) {
        (void)store.GetInt("warm-up");
    }
}

// The page was hidden or shown: the frame callback stops while hidden, so the pause reaches the game
// (and anything it saves on pause reaches the storage) from here, at once.
EMSCRIPTEN_KEEPALIVE void firelane_visibility_changed() {
    if (gGame && gGame->host) {
        Frame();
    }
}

} // extern "C"

int main() {
    EM_ASM({ performance.mark('firelane:main'); });
    engine::log::SetEcho(false); // ForwardLog shows the lines in the console
    gGame = std::make_unique<WebGame>();

    // The canvas takes the page's size at the device's pixel density; SDL follows later resizes.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    engine::sdl::SdlApp::Options options;
    options.width = cssWidth >= 1 ? static_cast<int>(cssWidth) : 540;
    options.height = cssHeight >= 1 ? static_cast<int>(cssHeight) : 960;
    options.highDpi = true;
    options.title = Travane::catalogue::kWindowTitle;
    std::string error;
    // The window opens the font, which is looked up among the resources: their root comes first.
    engine::Resources::SetRoot(kResourceRoot);
    if (!gGame->sdl.Open(options, error)) {
        EM_ASM({ FireLane.fail(UTF8ToString($0)); }, error.c_str());
        return 1;
    }

    EM_ASM({ performance.mark('firelane:sdl-open'); });
    firelane::GameHostOptions game;
    game.dataDir = kDataDir;
    game.resourceRoot = kResourceRoot;
    game.seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    game.language.reset(); // the browser's language
    gGame->host = std::make_unique<firelane::GameHost>(game);
    // As `firelane play` does: the store's checkpoints asked for while the game boots are made after
    // its first frame, which then does not wait for them.
    engine::KeyValueStore::Current().HoldFlushes();
    gGame->flushesHeld = true;
    if (!gGame->host->Boot(error)) {
        // Not even an empty store could be made: play on with one that lives as long as the page.
        engine::log::Error("web: " + error + "; progress is kept only until the page closes");
        gGame->host->Options().dataDir.clear();
        if (!gGame->host->Boot(error)) {
            EM_ASM({ FireLane.fail(UTF8ToString($0)); }, error.c_str());
            return 1;
        }
    }
    EM_ASM({ performance.mark('firelane:booted'); });
    engine::sdl::SdlApp::InstallUriOpener(); // SDL opens links in a new tab
    ForwardLog(*gGame);

    // The first frame is drawn now, as the desktop draws it straight after the boot; the browser's
    // frame callback runs the ones after it.
    gGame->lastMs = emscripten_get_now();
    Frame();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
