// The mid-end: one object between the game and its front ends (the window, the scenario runner, the
// picture tool, the benchmarks, the tests and the browser build).
//
// Contract. A GameHost owns one run of the game in this process: Boot() returns every process-wide
// state to that of a fresh start (system settings, services, game statics, the world), sets the
// product's identity, opens the save store, seeds the random source, installs the game's content
// and builds the start scene. Frame(dt) runs one frame of the world and lets the services see the
// clock; it never blocks, so a front end may call it from its own loop or from a browser's frame
// callback. Input reaches the game through the world's input (Pointer(), or World().input()) and is
// seen by the next Frame(). SetPaused() is the app leaving or regaining the foreground: the pause
// and the resume are each delivered in a frame of length zero and no game time passes in between.
// Shutdown() destroys every object (OnDestroy runs) and closes the store; the destructor calls it.
// One host runs at a time (the engine's state is process-wide); main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/System.h"

namespace engine {
class KeyValueStore;
class World;
} // namespace engine

namespace firelane {

struct GameHostOptions {
    // The save file ("save.db"), the analytics log and the reminders live here (created when
    // missing). Empty: an in-memory store and services that keep everything in memory (tests).
    std::filesystem::path dataDir;
    // The resource root; empty keeps the engine's (the shipped resources).
    std::filesystem::path resourceRoot;
    uint32_t seed = 1;
    std::optional<engine::System::Language> language; // none: the system's locale
    bool internetReachable = true;
    std::function<int64_t()> clock; // local seconds since 1970; empty: the real clock
    std::string startScene;         // empty: the game's start scene
    bool installContent = true;     // false: an empty world (tests that build their own objects)
    bool buildStartScene = true;    // false: no scene is built at boot (the caller starts one)
    bool debugPanel = false;        // the testers' debug panel reachable
    // Runs once the store is open, before any scene is built (staged saves, installed fakes).
    std::function<void(engine::KeyValueStore&)> beforeStart;
};

class GameHost {
public:
    explicit GameHost(GameHostOptions options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Starts the run (see the contract). False with `error` set when the save store cannot be opened;
    // nothing is built then. Booting a booted host shuts the old run down first.
    bool Boot(std::string& error);
    bool Booted() const { return booted_; }

    // One frame of `dt` seconds (see the contract for pauses); false when no frame ran (not booted,
    // or away after the pause was delivered).
    bool Frame(float dt);
    // The primary pointer in screen pixels (origin bottom left), for the next frame.
    void Pointer(bool down, engine::Vec2 screen);
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Lets the services see the clock without a frame (a front end whose clock jumped).
    void TickServices();
    // The game asked to quit (System::Quit); the front end decides when to stop.
    bool QuitRequested() const;

    void Shutdown();

    engine::World& World();
    // The options of the next Boot (changes take effect there).
    GameHostOptions& Options() { return options_; }
    // Frames run since Boot (the zero-length pause frames included).
    int64_t FrameCount() const { return frames_; }

    // Every process-wide state of the engine and the game back to a fresh process's: the world, the
    // game statics, the services, the system settings, the resource root. The store is closed.
    static void ResetProcess();

private:
    GameHostOptions options_;
    bool booted_ = false;
    bool paused_ = false;
    bool pauseDelivered_ = false;
    bool resumePending_ = false;
    int64_t frames_ = 0;
};

} // namespace firelane
