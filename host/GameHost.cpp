// The mid-end: boot, frame and shutdown of one run of the game.
#include "host/GameHost.h"

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Services.h"
#include "game/Catalogue.h"
#include "game/Game.h"
#include "game/rewards/DebugPanelSetting.h"

namespace firelane {

namespace catalogue = Travane::catalogue;

// Runs one game at a time on the engine's process-wide world, store and services. Boot clears what
// an earlier run left, applies the options, opens the save store and builds the scene; Frame then
// advances the world and the services until Shutdown. booted_ gates frames, pausing and teardown,
// and two more flags turn a pause change into a frame of length zero.
GameHost::GameHost(GameHostOptions options) : options_(std::move(options)) {}

GameHost::~GameHost() {
    Shutdown();
}

void GameHost::ResetProcess() {
    engine::World::Reset(); // first: the old objects' OnDestroy may still write to the store
    game::ResetProcessState();
    engine::KeyValueStore::Current().Close();
    engine::Services::Reset();
    engine::System::Reset();
    engine::AudioSource::ClearEvents();
}

bool GameHost::Boot(std::string& error) {
    Shutdown();
    ResetProcess();
    paused_ = pauseDelivered_ = resumePending_ = false;
    frames_ = 0;

    // Set after ResetProcess, which resets the system settings and would drop these.
    engine::System::SetIdentity(catalogue::kProductName, catalogue::kIdentifier);
    engine::System::SetLanguageOverride(options_.language);
    engine::System::SetInternetReachable(options_.internetReachable);
    if (options_.clock) {
        engine::System::SetClock(options_.clock);
    }
    if (!options_.resourceRoot.empty()) {
        engine::Resources::SetRoot(options_.resourceRoot);
    }

    // The services make their defaults from the data folder on first use, so it is set before them.
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (options_.dataDir.empty()) {
        if (!store.OpenInMemory()) {
            error = "cannot open an in-memory save store";
            return false;
        }
    } else {
        // With an error_code a failed creation does not throw, and a folder that already exists is
        // no error.
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        engine::System::SetDataDir(options_.dataDir);
        if (!store.Open(options_.dataDir / "save.db")) {
            error = "cannot open the save file in " + options_.dataDir.string();
            return false;
        }
    }
    if (options_.beforeStart) {
        options_.beforeStart(store);
    }
    // Seeded after beforeStart, so random draws made in that hook do not shift the game's
    // sequence.
    engine::Random::Seed(options_.seed);
    if (options_.debugPanel) {
        Travane::DebugPanelSetting::SetEnabled(true);
    }

    engine::World& world = engine::World::Current();
    if (options_.installContent) {
        content::Install(world);
    }
    booted_ = true;
    // Without installed content no scene is built, even when startScene names one.
    if (options_.buildStartScene && options_.installContent) {
        world.StartScene(options_.startScene.empty() ? game::StartScene() : options_.startScene);
    }
    return true;
}

bool GameHost::Frame(float dt) {
    if (!booted_) {
        return false;
    }
    // For SetPaused(true), Frame(0.02), Frame(0.02), SetPaused(false), Frame(0.02), the three
    // frames run with 0, do not run, and run with 0. A pause lifted before a frame ran leaves only
    // the resume frame.
    if (paused_) {
        if (pauseDelivered_) {
            return false; // away: no game time passes
        }
        pauseDelivered_ = true;
        dt = 0.0f; // the pause callback runs in a frame of its own length zero
    } else if (resumePending_) {
        resumePending_ = false;
        dt = 0.0f; // and so does the resume callback
    }
    engine::World::Current().RunFrame(dt);
    TickServices();
    ++frames_;
    return true;
}

void GameHost::TickServices() {
    engine::Services::Notifications().Tick(engine::System::Now());
}

void GameHost::Pointer(bool down, engine::Vec2 screen) {
    World().input().QueuePointer(down, screen);
}

void GameHost::SetPaused(bool paused) {
    // Asking again for the current state must not queue another zero-length frame.
    if (!booted_ || paused == paused_) {
        return;
    }
    paused_ = paused;
    World().SetPaused(paused);
    if (paused) {
        pauseDelivered_ = false;
    } else {
        resumePending_ = true;
    }
}

bool GameHost::QuitRequested() const {
    return engine::System::QuitRequested();
}

// Does nothing when not booted, so the destructor may follow an explicit call. The world goes down
// before the store closes, because OnDestroy may still save.
void GameHost::Shutdown() {
    if (!booted_) {
        return;
    }
    engine::World::Current().Shutdown();
    engine::KeyValueStore::Current().Close();
    booted_ = false;
}

engine::World& GameHost::World() {
    return engine::World::Current();
}

} // namespace firelane
