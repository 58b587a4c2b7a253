// The browser's entry: boots the game as `firelane play` does, then runs one frame per animation frame
// of the page (emscripten_set_main_loop drives requestAnimationFrame), so nothing blocks the page.
//
// The page's script (web/firelane.js) has put the saved data folder back into /save before main runs;
// after every frame that changed a file there it hands the folder to the browser's storage again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/System.h"
#include "game/App.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimBridge.h"

namespace {

namespace fs = std::filesystem;

// Where the data package puts the resources, and the folder the page keeps in the browser's storage.
const fs::path kResourceRoot = "/game/content/resources";
const fs::path kDataDir = "/save";

struct WebGame {
    engine::sdl::SdlApp sdl;
    double lastMs = 0;
    bool wasPaused = false;
    bool firstFramePresented = false;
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
    engine::World& world = engine::World::Current();
    game.sdl.PumpEvents(world); // a page is never closed from inside
    const double nowMs = emscripten_get_now();
    float dt = static_cast<float>((nowMs - game.lastMs) / 1000.0);
    game.lastMs = nowMs;
    if (game.sdl.Paused()) {
        if (!game.wasPaused) {
            world.RunFrame(0.0f); // delivers the pause callback; game time stands still while away
            game.wasPaused = true;
            ForwardLog(game);
            EM_ASM({ FireLane.persist(); });
        }
        return;
    }
    if (game.wasPaused) {
        game.wasPaused = false;
        dt = 0.0f; // the resume callback runs in a frame of its own length zero
    }
    world.RunFrame(dt);
    firelane::SimTickServices(engine::System::Now());
    ForwardLog(game);
    game.sdl.PlaySounds();
    game.sdl.Draw(world);
    game.sdl.Present();
    // Whatever this frame wrote into the data folder goes to the browser's storage now.
    EM_ASM({ FireLane.afterFrame(); });
    if (!game.firstFramePresented) {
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
    gGame->reply = firelane::SimSnapshot(engine::World::Current(), gGame->log, withObjects != 0).dump();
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
    engine::World& world = engine::World::Current();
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

// The page was hidden or shown: the frame callback stops while hidden, so the pause reaches the game
// (and anything it saves on pause reaches the storage) from here, at once.
EMSCRIPTEN_KEEPALIVE void firelane_visibility_changed() {
    if (gGame) {
        Frame();
    }
}

} // extern "C"

int main() {
    engine::log::SetEcho(false); // ForwardLog shows the lines in the console
    gGame = std::make_unique<WebGame>();
    engine::Resources::SetRoot(kResourceRoot);

    // The canvas takes the page's size at the device's pixel density; SDL follows later resizes.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2"); // WebGL, which the browser rasterises itself
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    engine::sdl::SdlApp::Options options;
    options.width = cssWidth >= 1 ? static_cast<int>(cssWidth) : 540;
    options.height = cssHeight >= 1 ? static_cast<int>(cssHeight) : 960;
    options.highDpi = true;
    std::string error;
    if (!gGame->sdl.Open(options, error)) {
        EM_ASM({ FireLane.fail(UTF8ToString($0)); }, error.c_str());
        return 1;
    }

    std::error_code ec;
    fs::create_directories(kDataDir, ec);
    engine::System::SetDataDir(kDataDir);
    engine::System::UseRealClock();
    engine::sdl::SdlApp::InstallUriOpener(); // SDL opens links in a new tab
    if (!engine::KeyValueStore::Current().Open(kDataDir / "save.db")) {
        // Not even an empty store could be made: play on with one that lives as long as the page.
        engine::log::Error("web: cannot open the save file; progress is kept only until the page closes");
        engine::KeyValueStore::Current().OpenInMemory();
    }
    firelane::SimInstallServices(kDataDir);
    engine::Random::Seed(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    game::ResetProcessState();
    engine::World& world = engine::World::Reset();
    game::Install(world);
    world.StartScene(game::StartScene());
    ForwardLog(*gGame);
    EM_ASM({ FireLane.persistIfChanged(); }); // a store made fresh at this start is kept too

    gGame->lastMs = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
