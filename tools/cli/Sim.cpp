// The scenario runner: executes sim scripts frame by frame against the headless game.
#include "tools/cli/Sim.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/System.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/Game.h"
#include "game/services/AdsSnapshot.h"
#include "tools/cli/CliSupport.h"
#include "tools/cli/Monkey.h"
#include "tools/cli/SimBridge.h"

namespace firelane {

using nlohmann::json;

namespace {

// Runs the headless game from a script or hands it to the monkey. RunSimCommand checks the options
// and parses the whole script before a SimRunner exists, then Run executes the commands in order
// until one fails. Commands such as seed, lang and store-int only collect settings, which Boot
// hands to the game host. Input commands turn world points into screen points and send pointer
// events, each followed by a frame. The dump, expect and until commands look at the game through a
// JSON snapshot, and taking one empties the log.
std::filesystem::path MakeTempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "firelane-sim-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary data folder");
    }
    return templ;
}

// Every level other than Debug is written as "error".
json LogToJson(const std::vector<engine::LogLine>& lines) {
    json out = json::array();
    for (const auto& l : lines) {
        out.push_back({{"level", l.level == engine::LogLevel::Debug ? "debug" : "error"}, {"text", l.text}});
    }
    return out;
}

// Keys are repaired as well as values. Should two keys become equal that way, the later one
// replaces the earlier in the result.
json StoreToJson() {
    json out = json::object();
    for (const auto& e : engine::KeyValueStore::Current().All()) {
        // Saved strings are whatever a player or another program put there: shown as valid UTF-8.
        out[engine::text::ValidUtf8(e.key)] =
            e.isInt ? json(e.intValue) : json(engine::text::ValidUtf8(e.stringValue));
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- values and paths

std::string DumpJson(const json& value) {
    // An indent of -1 puts the value on one line. With the replace handler, bytes that are not
    // valid UTF-8 become the replacement character; the library's default handler would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string QuoteJson(const json& value) {
    return engine::text::ShortQuote(DumpJson(value), 200);
}

// Walks a dotted path such as "log.0.text" one part at a time: a key in an object, a decimal index
// in an array. It returns nullptr as soon as a part does not fit. The result points into root or,
// for a length, into scratch, so both must outlive its use.
const json* LookupPath(const json& root, const std::string& path, json& scratch) {
    const json* at = &root;
    size_t pos = 0;
    // The comparison includes the end, so the part after a trailing dot is looked up too, as an
    // empty key. After the last part pos is set to size + 1, which ends the loop.
    while (pos <= path.size()) {
        size_t dot = path.find('.', pos);
        std::string part = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        pos = dot == std::string::npos ? path.size() + 1 : dot + 1;
        // This comes before the key lookup, so on an object "length" gives the number of entries
        // even if it has a key of that name. For a string it is the number of bytes, not of
        // characters.
        if (part == "length" && (at->is_array() || at->is_object() || at->is_string())) {
            scratch = at->is_string() ? at->get_ref<const std::string&>().size() : at->size();
            at = &scratch;
            continue;
        }
        if (at->is_object()) {
            auto it = at->find(part);
            if (it == at->end()) {
                return nullptr;
            }
            at = &*it;
        } else if (at->is_array()) {
            char* end = nullptr;
            long index = std::strtol(part.c_str(), &end, 10);
            // The whole part must be a number: "2x" stops at the x and is refused, and an empty
            // part needs its own test because strtol ends at the terminator there too. An index
            // too large for long is clamped by strtol and then fails the size test.
            if (part.empty() || *end != '\0' || index < 0 || static_cast<size_t>(index) >= at->size()) {
                return nullptr;
            }
            at = &(*at)[static_cast<size_t>(index)];
        } else {
            return nullptr;
        }
    }
    return at;
}

// Reads the text as JSON if it is JSON and as a plain string if not: 12 becomes a number, "12"
// with its quotes a string, and a bare word stays that word. Scripts can so leave names unquoted.
json ParseValue(const std::string& text) {
    // The depth is measured on the text before parsing, so a deeply nested value never reaches the
    // parser.
    if (engine::text::JsonNestingBeyond(text, kMaxValueNesting)) {
        return json(text); // the script check refuses such values; read as a string they stay harmless
    }
    // With exceptions turned off, a failed parse gives a discarded value, which is tested next.
    json v = json::parse(text, nullptr, false);
    if (v.is_discarded()) {
        return json(text);
    }
    return v;
}

// Tests "actual op expected" for the until and expect commands. Numbers are compared first, then
// equality of any types, then the order of strings by their bytes; other mixed pairs, such as a
// string < number, are false.
bool Compare(const json& actual, const std::string& op, const json& expected) {
    if (op == "contains") {
        if (actual.is_string() && expected.is_string()) {
            return actual.get_ref<const std::string&>().find(expected.get_ref<const std::string&>()) !=
                   std::string::npos;
        }
        if (actual.is_array()) {
            for (const auto& e : actual) {
                // Elements are compared by the "==" rules, so numbers in an array match with the
                // same tolerance.
                if (Compare(e, "==", expected)) {
                    return true;
                }
                // An object in an array matches when one of its string fields equals the expected
                // text in full. So "log contains error" holds when the snapshot has a log entry
                // whose level is "error"; part of a log text is not enough.
                if (e.is_object() && expected.is_string()) {
                    for (const auto& [k, v] : e.items()) {
                        if (v.is_string() && v == expected) {
                            return true;
                        }
                    }
                }
            }
        }
        if (actual.is_object() && expected.is_string()) {
            // For an object, "contains" asks for a key, not a value.
            return actual.contains(expected.get<std::string>());
        }
        return false;
    }
    if (actual.is_number() && expected.is_number()) {
        double a = actual.get<double>();
        double e = expected.get<double>();
        if (op == "==") {
            // The tolerance grows with the expected value but is at least 1e-6. For 3 it is
            // 0.000003, so 3.000002 is equal and 3.00001 is not. The order operators below are
            // exact and have no tolerance.
            return std::fabs(a - e) <= 1e-6 * std::max(1.0, std::fabs(e));
        }
        if (op == "!=") {
            return std::fabs(a - e) > 1e-6 * std::max(1.0, std::fabs(e));
        }
        if (op == "<") {
            return a < e;
        }
        if (op == "<=") {
            return a <= e;
        }
        if (op == ">") {
            return a > e;
        }
        if (op == ">=") {
            return a >= e;
        }
        return false;
    }
    if (op == "==") {
        // A string also equals a number when it is spelled as the number prints: ParseValue turns
        // an unquoted 12 into a number, and a saved string "12" should still match it.
        return actual == expected ||
               (actual.is_string() && expected.is_number() && actual.get<std::string>() == expected.dump());
    }
    if (op == "!=") {
        return !(actual == expected);
    }
    if (actual.is_string() && expected.is_string()) {
        int c = actual.get<std::string>().compare(expected.get<std::string>());
        return op == "<" ? c < 0 : op == "<=" ? c <= 0 : op == ">" ? c > 0 : c >= 0;
    }
    return false;
}

// ---------------------------------------------------------------- runner

SimRunner::SimRunner(SimOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), fps_(options_.fps), japanese_(options_.japanese) {
    // A folder given in the options is kept after the run. One made here is marked as owned, and
    // the destructor removes it.
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
        std::string error;
        if (!PrepareDataDir(dataDir_, error)) {
            throw std::runtime_error(error);
        }
    } else {
        dataDir_ = MakeTempDir();
        ownsDataDir_ = true;
    }
}

SimRunner::~SimRunner() {
    // The host is shut down before its data folder is removed.
    Shutdown();
    if (ownsDataDir_) {
        std::error_code ec;
        // The error_code form does not throw for file errors, which matters in a destructor that
        // may run while another exception is being handled.
        std::filesystem::remove_all(dataDir_, ec);
    }
}

// Gathers the settings collected so far into fresh host options and starts the game. It throws
// with the host's error and any logged errors if the start fails. The restart command calls it
// again on the same data folder.
void SimRunner::Boot() {
    engine::log::SetEcho(false);
    GameHostOptions host;
    host.dataDir = dataDir_;
    host.seed = options_.seed;
    host.language = japanese_ ? engine::System::Language::Japanese : engine::System::Language::English;
    host.internetReachable = online_;
    // The clock reads the members at each call, so the clock and advance-clock commands act on a
    // running game. With a base of 1000, an offset of 60 and 2.9 game seconds it gives 1062, as
    // the fraction is cut off.
    host.clock = [this] { return clockBase_ + clockOffset_ + static_cast<int64_t>(gameSeconds_); };
    host.startScene = options_.startScene.value_or("");
    host.debugPanel = options_.debugPanel;
    // The stored values are moved into the callback and so are written for one boot only. A later
    // restart does not put them over what the game saved in the meantime.
    host.beforeStart = [values = std::move(preStore_)](engine::KeyValueStore& store) {
        for (const auto& [key, value] : values) {
            if (value.is_number_integer()) {
                store.SetInt(key, value.get<int>());
            } else {
                store.SetString(key, value.get<std::string>());
            }
        }
    };
    // A moved-from container may still hold elements, so it is emptied before store commands for
    // the next boot add to it.
    preStore_.clear();
    host_.Options() = std::move(host);
    std::string error;
    if (!host_.Boot(error)) {
        // The store says why in the log; a run on a closed store would check nothing.
        for (const engine::LogLine& l : engine::log::Take()) {
            if (l.level == engine::LogLevel::Error) {
                error += "; " + l.text;
            }
        }
        throw std::runtime_error(error);
    }
    // This can already throw StopRequestedError, since RunFrames looks for a stop before its first
    // frame.
    RunFrames(1);
}

void SimRunner::Shutdown() {
    host_.Shutdown();
}

void SimRunner::RunFrames(int64_t frames) {
    engine::World& world = host_.World();
    float dt = static_cast<float>(1.0 / fps_);
    for (int64_t i = 0; i < frames; ++i) {
        // Tested before each frame, so a long run ends promptly on a signal. The exception passes
        // through the command in progress up to RunSimCommand or, during a monkey event, to
        // RunMonkey.
        if (StopRequested()) {
            throw StopRequestedError();
        }
        // Game time grows by the delta the world reports, and only when Frame says that it ran. A
        // frame that was not run leaves the script's clock where it was.
        if (host_.Frame(dt)) {
            gameSeconds_ += world.time().deltaTime;
        }
    }
}

// Runs the frames in a bare loop, without the stop test and the clock update of RunFrames, so that
// these are not part of the measured time. The caller has to do both around the call.
FrameBatchTiming TimeHostFrames(GameHost& host, int64_t frames, float dt) {
    FrameBatchTiming timing;
    timing.frames = frames;
    engine::World& world = host.World();
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        if (host.Frame(dt)) {
            ++timing.ran;
            timing.gameSeconds += world.time().deltaTime;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    timing.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    return timing;
}

json FrameBatchJson(const FrameBatchTiming& timing) {
    // The average is over the frames asked for, not over those that ran: 240 frames in 12 ms give
    // 0.05. A batch of 0 frames gives 0 instead of a division by zero.
    const double perFrame = timing.frames > 0 ? timing.milliseconds / static_cast<double>(timing.frames) : 0;
    return {{"timed_frames",
             {{"frames", timing.frames},
              {"ran", timing.ran},
              {"ms", timing.milliseconds},
              {"ms_per_frame", perFrame}}}};
}

// Takes the log lines out of the log, so each line shows up in one snapshot only. A line seen by
// one expect is gone for the next expect or dump.
json SimRunner::Snapshot(bool withObjects) {
    return SimSnapshot(engine::World::Current(), engine::log::Take(), withObjects);
}

// The log is passed in by the caller and not taken here, so whoever calls this decides which lines
// belong to the snapshot. The objects are added only on request.
json SimSnapshot(engine::World& world, const std::vector<engine::LogLine>& log, bool withObjects) {
    json s;
    s["frame"] = world.time().frameCount;
    s["time"] = world.time().time;
    s["scene"] = world.SceneName();
    s["store"] = StoreToJson();
    s["log"] = LogToJson(log);
    SimAddServices(s);
    game::SnapshotOptions opts;
    opts.objects = withObjects;
    game::AddToSnapshot(world, s, opts);
    if (withObjects) {
        SimAddObjects(world, s);
    }
    return s;
}

bool SimRunner::WorldToScreen(float x, float y, float& sx, float& sy, std::string& error) {
    engine::Vec2 p;
    // The point is taken at z = 0. On failure sx and sy are left as they were and error holds the
    // reason.
    if (!SimWorldToScreen(engine::World::Current(), {x, y, 0}, p, error)) {
        return false;
    }
    sx = p.x;
    sy = p.y;
    return true;
}

void SimRunner::PointerEvent(const std::string& kind, float x, float y) {
    engine::World& world = engine::World::Current();
    // A move keeps the present state of the button: a drag if it is held, a hover if not. Any kind
    // other than "down" and "move" releases it.
    bool down = kind == "down" || (kind == "move" && world.input().GetMouseButton(0));
    world.input().QueuePointer(down, {x, y});
    // One frame per event lets the game see a press and its release in different frames, and lets
    // the next move read the button state this event left.
    RunFrames(1);
}

// The point is converted once, before the press, so a camera that moves during the press does not
// shift the release.
bool SimRunner::Tap(float worldX, float worldY, std::string& error) {
    float sx = 0, sy = 0;
    if (!WorldToScreen(worldX, worldY, sx, sy, error)) {
        return false;
    }
    PointerEvent("down", sx, sy);
    PointerEvent("up", sx, sy);
    return true;
}

bool SimRunner::Press(const std::string& target, std::string& error) {
    engine::Vec2 p;
    if (!SimFindPressTarget(engine::World::Current(), target, p, error)) {
        return false;
    }
    PointerEvent("down", p.x, p.y);
    PointerEvent("up", p.x, p.y);
    return true;
}

// Drags the piece button named ImgArrow_ plus the number to a world point. All checks and
// conversions come before the first event, so a failure leaves no pointer held down.
bool SimRunner::DragPiece(int piece, float worldX, float worldY, std::string& error) {
    const std::string name = "ImgArrow_" + std::to_string(piece);
    engine::Vec2 from;
    if (!SimObjectScreenCenter(engine::World::Current(), name, from, error)) {
        return false;
    }
    // A finger cannot drag a button that is not on screen: a drag there would do nothing and the
    // script would go on as if a piece had been placed.
    const engine::GameObject* button = engine::World::Current().Find(name);
    const auto* image = button->GetComponent<engine::Image>();
    if (image == nullptr || !image->Enabled()) {
        error = "piece button \"" + name + "\" is not shown (this stage does not offer it)";
        return false;
    }
    float tx = 0, ty = 0;
    if (!WorldToScreen(worldX, worldY, tx, ty, error)) {
        return false;
    }
    PointerEvent("down", from.x, from.y);
    constexpr int kSteps = 6;
    // With the button at x = 100 and the target at 400, the moves go to 150, 200, 250, 300, 350
    // and 400. The release then repeats the last point.
    for (int i = 1; i <= kSteps; ++i) {
        float t = static_cast<float>(i) / kSteps;
        PointerEvent("move", from.x + (tx - from.x) * t, from.y + (ty - from.y) * t);
    }
    PointerEvent("up", tx, ty);
    RunFrames(1); // the piece is placed in the frame after the release
    return true;
}

bool SimRunner::Swipe(float worldX, float worldY, const std::string& dir, float hold, std::string& error) {
    float sx = 0, sy = 0;
    if (!WorldToScreen(worldX, worldY, sx, sy, error)) {
        return false;
    }
    // The length is fixed at 120 screen units, with y growing upwards. The direction must be in
    // capitals as written here; any other word gives no movement, and the gesture is then a press
    // of the same duration.
    float dx = dir == "LEFT" ? -120.0f : dir == "RIGHT" ? 120.0f : 0.0f;
    float dy = dir == "DOWN" ? -120.0f : dir == "UP" ? 120.0f : 0.0f;
    PointerEvent("down", sx, sy);
    // The hold is rounded up to whole frames: 0.25 s at 60 frames per second is 15 frames, 0.26 s
    // is 15.6 and so 16.
    RunFrames(static_cast<int64_t>(std::ceil(hold * fps_)));
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        float t = static_cast<float>(i) / kSteps;
        PointerEvent("move", sx + dx * t, sy + dy * t);
    }
    PointerEvent("up", sx + dx, sy + dy);
    return true;
}

// Checks one until condition against a new snapshot. The short forms take two words, the general
// one takes four with the path in the second. The words are indexed without a size test, so the
// caller must pass a complete condition.
bool SimRunner::CheckCondition(const std::vector<std::string>& cond, std::string& actual) {
    json snap = Snapshot(false);
    json scratch;
    std::string path;
    std::string op = "==";
    json expected;
    if (cond[0] == "mode") {
        path = "state.GameMode";
        // The word is used as a plain string and not parsed, so it is compared as text whatever it
        // looks like.
        expected = cond[1];
    } else if (cond[0] == "scene") {
        path = "scene";
        expected = cond[1];
    } else if (cond[0] == "playermode") {
        path = "player.PlayerMode";
        expected = cond[1];
    } else {
        path = cond[1];
        op = cond[2];
        expected = ParseValue(cond[3]);
    }
    const json* v = LookupPath(snap, path, scratch);
    actual = v == nullptr ? "(missing)" : QuoteJson(*v);
    // A path that does not exist makes the condition false, even with "!=".
    return v != nullptr && Compare(*v, op, expected);
}

// Runs one command and returns false, after printing file, line and reason, when it cannot be done
// or its check fails. Store values, language, seed and scene are only noted here and reach the
// game at the next boot; fps, clock and online act at once.
bool SimRunner::Execute(const SimCommand& c, const std::string& fileName) {
    const auto& a = c.args;
    auto fail = [&](const std::string& why) {
        err_ << fileName << ":" << c.line << ": " << c.name << ": " << engine::text::ValidUtf8(why) << "\n";
        return false;
    };
    std::string error;
    if (c.name == "store-int") {
        preStore_.emplace_back(a[0], json(std::stoi(a[1])));
    } else if (c.name == "store-str") {
        preStore_.emplace_back(a[0], json(a[1]));
    } else if (c.name == "lang") {
        japanese_ = a[0] == "ja";
    } else if (c.name == "seed") {
        // Read as a wider type because seeds go up to 4294967295, beyond what a 32-bit int holds.
        options_.seed = static_cast<uint32_t>(std::stoll(a[0]));
    } else if (c.name == "clock") {
        clockBase_ = std::stoll(a[0]);
    } else if (c.name == "online") {
        online_ = a[0] == "yes";
        // Set for the running game and also remembered, so that the next boot starts in the same
        // state.
        engine::System::SetInternetReachable(online_);
    } else if (c.name == "fps") {
        fps_ = std::stod(a[0]);
    } else if (c.name == "scene") {
        options_.startScene = a[0];
    } else if (c.name == "boot") {
        Boot();
    } else if (c.name == "restart") {
        Shutdown();
        Boot();
    } else if (c.name == "frames") {
        RunFrames(std::stoll(a[0]));
    } else if (c.name == "time-frames") {
        // TimeHostFrames does not look for a stop signal, so it is done before the batch starts.
        if (StopRequested()) {
            throw StopRequestedError();
        }
        const FrameBatchTiming timing =
            TimeHostFrames(host_, std::stoll(a[0]), static_cast<float>(1.0 / fps_));
        // Added after the batch, so the clock given to the host does not advance while the frames
        // are timed.
        gameSeconds_ += timing.gameSeconds;
        out_ << FrameBatchJson(timing).dump() << "\n";
    } else if (c.name == "seconds") {
        // Rounded to the nearest frame, unlike a hold: at 60 frames per second 0.5 s is 30 frames
        // and 0.001 s is none.
        RunFrames(static_cast<int64_t>(std::llround(std::stod(a[0]) * fps_)));
    } else if (c.name == "until") {
        // An optional "within N" at the end sets the limit in seconds. In "mode X within 5" it is
        // cut off, leaving "mode X" with 300 frames at 60 per second; without it the limit is 30
        // seconds.
        bool hasWithin = a.size() >= 2 && a[a.size() - 2] == "within";
        double limit = hasWithin ? std::stod(a.back()) : 30.0;
        std::vector<std::string> cond(a.begin(), hasWithin ? a.end() - 2 : a.end());
        int64_t maxFrames = static_cast<int64_t>(std::ceil(limit * fps_));
        std::string actual;
        // The condition is tested before the first frame and again after the last one allowed.
        // Each test takes a snapshot, so a condition on the log sees only the lines written since
        // the previous test.
        for (int64_t i = 0; !CheckCondition(cond, actual); ++i) {
            if (i >= maxFrames) {
                return fail("condition not met within " + std::to_string(limit) + " s (last value " + actual +
                            ")");
            }
            RunFrames(1);
        }
    } else if (c.name == "pointer") {
        PointerEvent(a[0], std::stof(a[1]), std::stof(a[2]));
    } else if (c.name == "tap") {
        if (!Tap(std::stof(a[0]), std::stof(a[1]), error)) {
            return fail(error);
        }
    } else if (c.name == "hold") {
        float sx = 0, sy = 0;
        if (!WorldToScreen(std::stof(a[0]), std::stof(a[1]), sx, sy, error)) {
            return fail(error);
        }
        PointerEvent("down", sx, sy);
        // No release is sent, so the pointer is still down when the next command starts. A later
        // "pointer up" ends the hold.
        RunFrames(static_cast<int64_t>(std::ceil(std::stod(a[2]) * fps_)));
    } else if (c.name == "press") {
        if (!Press(a[0], error)) {
            return fail(error);
        }
    } else if (c.name == "drag-piece") {
        if (!DragPiece(std::stoi(a[0]), std::stof(a[1]), std::stof(a[2]), error)) {
            return fail(error);
        }
    } else if (c.name == "swipe") {
        if (!Swipe(std::stof(a[0]), std::stof(a[1]), a[2], a.size() == 4 ? std::stof(a[3]) : 0.3f, error)) {
            return fail(error);
        }
    } else if (c.name == "pause" || c.name == "resume") {
        host_.SetPaused(c.name == "pause");
        host_.Frame(0.0f); // delivers the callback in a frame of length zero
    } else if (c.name == "advance-clock") {
        // Rounded to whole seconds, so 0.4 moves the clock by nothing. The offset adds up over
        // several commands.
        clockOffset_ += static_cast<int64_t>(std::llround(std::stod(a[0])));
        host_.TickServices();
    } else if (c.name == "type") {
        engine::EventSystem& events = engine::EventSystem::Of(engine::World::Current());
        // Text goes to the focused field, so without one the command fails instead of dropping the
        // text.
        if (events.Focused() == nullptr) {
            return fail("type: no text field has the focus (press one first)");
        }
        events.TypeText(a[0]);
        RunFrames(1);
    } else if (c.name == "ads") {
        if (!game::RunSimAdsCommand(engine::World::Current(), a, error)) {
            return fail(error);
        }
    } else if (c.name == "dump") {
        // Any argument at all adds the scene objects to the output.
        out_ << DumpJson(Snapshot(!a.empty())) << "\n";
    } else if (c.name == "expect") {
        json snap = Snapshot(false);
        json scratch;
        const json* v = LookupPath(snap, a[0], scratch);
        json expected = ParseValue(a[2]);
        // Tested once without running a frame, where until would wait. A missing path fails with
        // every operator.
        if (v == nullptr || !Compare(*v, a[1], expected)) {
            return fail("expected " + engine::text::ShortQuote(a[0], 80) + " " + a[1] + " " +
                        QuoteJson(expected) + ", actual " +
                        (v == nullptr ? std::string("(missing)") : QuoteJson(*v)));
        }
    }
    return true;
}

// The first failed command ends the script, and later ones are not run. Exceptions are left to the
// caller.
int SimRunner::Run(const SimScript& script, const std::string& fileName) {
    for (const SimCommand& c : script.commands) {
        if (!Execute(c, fileName)) {
            return kSimFailed;
        }
    }
    return kSimOk;
}

int RunSimCommand(int argc, char** argv) {
    CLI::App app{"Runs a scenario script headless and prints JSON snapshots", "firelane sim"};
    std::string scriptFile;
    std::string dataDir;
    uint32_t seed = 1;
    std::string scene;
    bool debugPanel = false;
    int64_t monkeyEvents = 0;
    std::string lang;
    double fps = 60;
    app.add_option("SCRIPT", scriptFile, "scenario script, at most 1 MB (not with --monkey)");
    app.add_option("--monkey", monkeyEvents,
                   "instead of a script, send this many random events (1 to 100000000) and check the "
                   "invariants")
        ->check(CLI::Range(int64_t{1}, kMaxMonkeyEvents));
    app.add_option("--lang", lang, "system language (a script's lang command wins)")
        ->check(CLI::IsMember({"ja", "en"}));
    app.add_option("--data-dir", dataDir, "use and keep this data folder");
    app.add_option("--seed", seed, "random seed, 0 to 4294967295 (a script's seed command wins)");
    app.add_option("--fps", fps, "frames per second, 1 to 1000 (default 60; a script's fps command wins)")
        ->check(CLI::Range(1.0, 1000.0));
    app.add_option("--scene", scene, "start in this scene instead of the game's start scene");
    app.add_flag("--debug-panel", debugPanel, "build the game with the testers' debug panel reachable");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        // The library prints the help or the error in exit and returns 0 for a help request, which
        // is no failure.
        return code == 0 ? 0 : kSimMalformed;
    }
    SimOptions options;
    if (!dataDir.empty()) {
        std::string error;
        if (!PrepareDataDir(dataDir, error)) {
            std::cerr << "firelane sim: " << error << "\n";
            return kSimMalformed;
        }
        options.dataDir = dataDir;
    }
    options.seed = seed;
    if (!scene.empty()) {
        options.startScene = scene;
    }
    options.debugPanel = debugPanel;
    options.japanese = lang == "ja";
    options.fps = fps;
    std::optional<SimScript> script;
    // The range check on the option starts at 1, so 0 means that --monkey was not given.
    if (monkeyEvents > 0) {
        if (!scriptFile.empty()) {
            std::cerr << "firelane sim: give a SCRIPT or --monkey, not both\n";
            return kSimMalformed;
        }
    } else {
        if (scriptFile.empty()) {
            std::cerr << "firelane sim: a SCRIPT is required (or --monkey EVENTS)\n";
            return kSimMalformed;
        }
        std::string text, error;
        if (!ReadSmallFile(scriptFile, kMaxScriptBytes, text, error)) {
            std::cerr << "firelane sim: " << error << "\n";
            return kSimMalformed;
        }
        SimParseError perr;
        // The whole script is parsed before the runner exists, so a syntax error on the last line
        // is reported before any frame runs.
        script = ParseSimScript(text, perr);
        if (!script) {
            std::cerr << scriptFile << ":" << perr.line << ": " << perr.message << "\n";
            return kSimMalformed;
        }
    }
    try {
        // Created inside the try block because its constructor can throw. On an exception its
        // destructor shuts the game down before the message is printed.
        SimRunner runner(options, std::cout, std::cerr);
        if (!script) {
            MonkeyOptions monkey;
            monkey.events = monkeyEvents;
            // The same seed goes to the game and to the monkey's own generator, so a single number
            // is enough to repeat a run.
            monkey.seed = seed;
            return RunMonkey(runner, monkey, std::cout, std::cerr);
        }
        return runner.Run(*script, scriptFile);
    } catch (const StopRequestedError& e) {
        std::cerr << "firelane sim: " << e.what() << "\n";
        return StoppedExitCode();
    } catch (const std::exception& e) {
        std::cerr << "firelane sim: " << e.what() << "\n";
        return kSimMalformed;
    }
}

} // namespace firelane
