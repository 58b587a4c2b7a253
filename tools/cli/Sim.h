// `firelane sim`: runs a scenario script headless against the game and prints JSON snapshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "host/GameHost.h"
#include "tools/cli/SimScript.h"

namespace engine {
class World;
}

namespace firelane {

struct SimOptions {
    std::optional<std::filesystem::path> dataDir; // kept when given; a fresh temporary one otherwise
    uint32_t seed = 1;
    std::optional<std::string> startScene; // defaults to the game's start scene
    bool debugPanel = false;
    bool japanese = false; // system language; a script's lang command wins
    double fps = 60;       // frames per second; a script's fps command wins
};

// Exit codes of the runner.
constexpr int kSimOk = 0;
constexpr int kSimFailed = 1;
constexpr int kSimMalformed = 2;

constexpr size_t kMaxScriptBytes = size_t{1024} * 1024;
constexpr int64_t kMaxMonkeyEvents = 100000000;

class SimRunner {
public:
    SimRunner(SimOptions options, std::ostream& out, std::ostream& err);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    // Runs a parsed script; returns one of the exit codes above.
    int Run(const SimScript& script, const std::string& fileName);

    // Building blocks shared with other tools (monkey runs, level solver confirmation). Boot throws
    // std::runtime_error when the save store cannot be opened.
    void Boot();
    void Shutdown();
    void RunFrames(int64_t frames);
    nlohmann::json Snapshot(bool withObjects);
    double Fps() const { return fps_; }
    GameHost& Host() { return host_; }

    // Pointer input in screen pixels; each call runs one frame so the event takes effect.
    void PointerEvent(const std::string& kind, float x, float y);
    bool Tap(float worldX, float worldY, std::string& error);
    bool Press(const std::string& target, std::string& error);
    bool DragPiece(int piece, float worldX, float worldY, std::string& error);
    bool Swipe(float worldX, float worldY, const std::string& dir, float hold, std::string& error);

private:
    bool Execute(const SimCommand& c, const std::string& fileName);
    bool CheckCondition(const std::vector<std::string>& cond, std::string& actual);
    bool WorldToScreen(float x, float y, float& sx, float& sy, std::string& error);

    SimOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    double fps_ = 60;
    bool japanese_ = false;
    bool online_ = true;
    int64_t clockBase_ = 1767258000; // 2026-01-01 09:00:00, read as local time
    int64_t clockOffset_ = 0;
    double gameSeconds_ = 0;
    std::vector<std::pair<std::string, nlohmann::json>> preStore_;
    GameHost host_;
};

// The snapshot a script's `snapshot` prints: frame, scene, store, the given log lines, services and
// the game's state (and every object when `withObjects`).
nlohmann::json SimSnapshot(engine::World& world, const std::vector<engine::LogLine>& log, bool withObjects);

// Looks a dot path up in a snapshot ("store.CoinCount", "analytics.0.name", "analytics.length").
const nlohmann::json* LookupPath(const nlohmann::json& root, const std::string& path,
                                 nlohmann::json& scratch);
// JSON text of a value; text that is not valid UTF-8 is replaced, never thrown over.
std::string DumpJson(const nlohmann::json& value);
// The same, at most a short prefix, for messages.
std::string QuoteJson(const nlohmann::json& value);
// Parses an expectation's value: a JSON literal when it reads as one, else a plain string.
nlohmann::json ParseValue(const std::string& text);
// Compares with one of == != < <= > >= contains.
bool Compare(const nlohmann::json& actual, const std::string& op, const nlohmann::json& expected);

// One timed batch of logic frames: `frames` frames of `dt` seconds run back to back on the host with
// nothing drawn, timed by one steady_clock pair around the whole batch (in the browser build that
// clock reads performance.now()). `time-frames` of a script and the browser build's timing export
// both run it, so that the two figures time the same work the same way.
struct FrameBatchTiming {
    int64_t frames = 0;      // frames asked for
    int64_t ran = 0;         // frames the host ran (none while the app is away)
    double gameSeconds = 0;  // game time the frames that ran moved on
    double milliseconds = 0; // the whole batch
};
FrameBatchTiming TimeHostFrames(GameHost& host, int64_t frames, float dt);
// {"timed_frames": {"frames", "ran", "ms", "ms_per_frame"}}, the line `time-frames` prints.
nlohmann::json FrameBatchJson(const FrameBatchTiming& timing);

int RunSimCommand(int argc, char** argv);

} // namespace firelane
