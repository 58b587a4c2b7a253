// Random play across the scenes with the invariants of play checked after every event.
#include "tools/cli/Monkey.h"

#include <algorithm>
#include <deque>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "game/Catalogue.h"
#include "game/services/AdMobControllerScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "tools/cli/CliSupport.h"
#include "tools/cli/Sim.h"

namespace firelane {

namespace {

// Plays the running game with random input and ends the run at the first event after which a rule
// of play is broken. RunMonkey boots the runner and loops: Step sends one weighted random event
// through the SimRunner, which runs the frames, then the loop updates its counts, drains the log
// and asks CheckInvariants to compare the live global data, the store and the scene. MonkeyPlayer
// forwards to Monkey, which keeps the random generator and the solved stages between events. A
// stop signal leaves the loop through an exception, and the summary is still printed.
class Monkey {
public:
    // The options are copied but the runner is held by reference, so it must outlive this object.
    // The generator is seeded once here and drawn from by every later event, so adding or
    // reordering a draw changes all events that follow for the same seed.
    Monkey(SimRunner& runner, const MonkeyOptions& options)
        : runner_(runner), options_(options), rng_(options.seed) {}

    // Runs one random event; returns a short description for the trace.
    std::string Step() {
        engine::World& world = engine::World::Current();
        const float w = static_cast<float>(world.screen().width);
        const float h = static_cast<float>(world.screen().height);
        // The weights are relative and sum to 103: a button press and a plain tap have 30 chances
        // in 103 each, playing the solution has 3. The index of the drawn weight is the case
        // number below, so a new weight in the middle would shift the cases after it.
        int kind = Pick({30, 30, 10, 10, 10, 8, 2, 3});
        if (kind == 7) {
            std::string solved = PlaySolution();
            if (!solved.empty()) {
                return solved;
            }
            // No solution could be played here, for example outside a stage, so the event becomes
            // a plain tap and the step still sends input.
            kind = 1;
        }
        switch (kind) {
        case 0: {
            std::string target = PressRandomButton();
            if (!target.empty()) {
                return "press " + target;
            }
            // With no button shown the press turns into a tap at a random point.
            [[fallthrough]];
        }
        case 1: {
            // The two coordinates are drawn in separate declarators, which fixes their order.
            // Drawn as two arguments of one call, their order would be up to the compiler and a
            // seed could play differently elsewhere.
            float x = Uniform(0, w), y = Uniform(0, h);
            runner_.PointerEvent("down", x, y);
            runner_.PointerEvent("up", x, y);
            return "tap " + Point(x, y);
        }
        case 2: {
            float x = Uniform(0, w), y = Uniform(0, h);
            runner_.PointerEvent("down", x, y);
            // The button stays down for 8 to 40 further frames, on top of the frame each pointer
            // event runs itself.
            runner_.RunFrames(Int(8, 40));
            runner_.PointerEvent("up", x, y);
            return "long-press " + Point(x, y);
        }
        case 3: {
            float x = Uniform(0, w), y = Uniform(0, h);
            float dx = Uniform(-200, 200), dy = Uniform(-200, 200);
            runner_.PointerEvent("down", x, y);
            runner_.RunFrames(Int(0, 20));
            // The move is sent in quarters, each in its own frame: with dx = 100 the pointer
            // passes x + 25, x + 50, x + 75 and x + 100 before the release. The end point is not
            // clamped, so a swipe can leave the screen.
            for (int i = 1; i <= 4; ++i) {
                runner_.PointerEvent("move", x + dx * static_cast<float>(i) / 4,
                                     y + dy * static_cast<float>(i) / 4);
            }
            runner_.PointerEvent("up", x + dx, y + dy);
            return "swipe " + Point(x, y) + " by " + Point(dx, dy);
        }
        case 4: {
            float x = Uniform(0, w), y = Uniform(0, h), tx = Uniform(0, w), ty = Uniform(0, h);
            runner_.PointerEvent("down", x, y);
            // Unlike the swipe, both ends are drawn within the screen and there is no wait after
            // the press. Six moves cover the path, the last one landing on the release point.
            for (int i = 1; i <= 6; ++i) {
                float t = static_cast<float>(i) / 6;
                runner_.PointerEvent("move", x + (tx - x) * t, y + (ty - y) * t);
            }
            runner_.PointerEvent("up", tx, ty);
            return "drag " + Point(x, y) + " to " + Point(tx, ty);
        }
        case 5: {
            int frames = Int(1, 120);
            runner_.RunFrames(frames);
            return "idle " + std::to_string(frames);
        }
        case 6:
        default:
            world.SetPaused(true);
            // A zero-length frame runs while the world is paused, so the pause is seen by a frame
            // before it is lifted. The single normal frame after it does the same for the resume.
            world.RunFrame(0.0f);
            world.SetPaused(false);
            runner_.RunFrames(1);
            return "pause+resume";
        }
    }

    // Empty when every invariant holds, else which one broke.
    std::string CheckInvariants() const {
        // The checks run in order and the first broken one is returned, so a report names one
        // fault even when several hold at once. Nothing is changed here, which lets it run after
        // each event without disturbing play.
        engine::World& world = engine::World::Current();
        using GD = Travane::GlobalDataScript;
        engine::KeyValueStore& store = engine::KeyValueStore::Current();
        // Live values mean something only once the global data is initialised. Before that, the
        // bounds on the saved values further down still apply.
        if (GD::IsInitialised()) {
            struct Bound {
                const char* what;
                int value;
                int max;
            };
            for (const Bound& b : {Bound{"coins", GD::CoinCount(), GD::COIN_MAX},
                                   Bound{"stars", GD::StarCount(), GD::STAR_MAX},
                                   Bound{"progress", GD::GameProgress(), GD::PROGRESS_MAX}}) {
                // Both ends are allowed: 0 and the maximum itself pass, -1 and maximum + 1 are
                // reported.
                if (b.value > b.max || b.value < 0) {
                    return std::string(b.what) + " outside 0.." + std::to_string(b.max) + ": " +
                           std::to_string(b.value);
                }
            }
            // Every setter of saved progress writes through at once, so the store never lags behind.
            if (store.IsOpen()) {
                struct Saved {
                    const char* key;
                    int live;
                };
                for (const Saved& v : {Saved{GD::SAVE_COIN_COUNT, GD::CoinCount()},
                                       Saved{GD::SAVE_STAR_COUNT, GD::StarCount()},
                                       Saved{GD::SAVE_GAME_PROGRESS, GD::GameProgress()},
                                       Saved{GD::SAVE_NOW_LEVEL, GD::NowLevel()}}) {
                    // A key that was not saved yet is no mismatch, so a fresh store passes even
                    // when the live value is not 0.
                    if (store.HasKey(v.key) && store.GetInt(v.key, 0) != v.live) {
                        return std::string("saved ") + v.key + " is " +
                               std::to_string(store.GetInt(v.key, 0)) + " but the game holds " +
                               std::to_string(v.live);
                    }
                }
            }
        }
        const int adObjects = Travane::AdMobControllerScript::CountObjects(world);
        if (adObjects != 1) {
            return std::string("expected one \"") + Travane::catalogue::kAdObjectName + "\" object, found " +
                   std::to_string(adObjects);
        }
        // The limit itself is still accepted: with the default of 20000, the report comes at 20001
        // objects.
        if (world.ObjectCount() > options_.maxObjects) {
            return "scene holds " + std::to_string(world.ObjectCount()) + " objects";
        }
        // The comparison above skips a closed store, so this is where a closed store is reported.
        // It must stand before the bounds below, which read the store without asking.
        if (!store.IsOpen()) {
            return "the store is closed";
        }
        struct SavedBound {
            const char* key;
            int max;
        };
        for (const SavedBound& b :
             {SavedBound{GD::SAVE_COIN_COUNT, GD::COIN_MAX}, SavedBound{GD::SAVE_STAR_COUNT, GD::STAR_MAX},
              SavedBound{GD::SAVE_GAME_PROGRESS, GD::PROGRESS_MAX}}) {
            // A missing key reads as 0, which is within the bounds.
            int saved = store.GetInt(b.key, 0);
            if (saved > b.max || saved < 0) {
                return std::string("saved ") + b.key + " outside 0.." + std::to_string(b.max) + ": " +
                       std::to_string(saved);
            }
        }
        return {};
    }

private:
    // Now and then the monkey plays the level it is on as the solver would and presses play, so the
    // clear screen and the reward scenes behind it are reached too, not only what random taps find.
    // Placements that no longer fit (pieces already used) are simply refused by the game.
    std::string PlaySolution() {
        using GD = Travane::GlobalDataScript;
        engine::World& world = engine::World::Current();
        // Returning an empty string tells Step that nothing was sent. That happens unless the
        // global data is ready, the mode is PLAY and a stage controller is in the scene.
        if (!GD::IsInitialised() || GD::GameMode() != GD::E_GAME_MODE::PLAY ||
            world.FindObjectOfType<::StageControllerScript>() == nullptr) {
            return {};
        }
        const int stage = GD::StageNum();
        // Each stage is loaded and solved at most once per monkey. An empty list is stored as well
        // when there is no file, the file does not load or no placements come back, so a later
        // visit does not try again.
        auto known = solutions_.find(stage);
        if (known == solutions_.end()) {
            std::vector<content::stages::Placement> placements;
            std::vector<content::stages::StageError> errors;
            if (auto path = content::stages::StageFilePath(stage)) {
                if (auto def = content::stages::LoadStageFile(*path, errors)) {
                    placements = content::stages::SolveStage(*def).placements;
                }
            }
            known = solutions_.emplace(stage, std::move(placements)).first;
        }
        if (known->second.empty()) {
            return {};
        }
        std::string error;
        for (const content::stages::Placement& p : known->second) {
            // A button number of 0 or more means a piece dragged from that button. A negative one
            // marks a tap-and-swipe placement, played as a swipe in the piece's direction after a
            // hold of 0.3 seconds.
            if (p.button >= 0) {
                runner_.DragPiece(p.button, static_cast<float>(p.x), static_cast<float>(p.y), error);
            } else {
                runner_.Swipe(static_cast<float>(p.x), static_cast<float>(p.y),
                              content::stages::DirectionName(p.direction), 0.3f, error);
            }
            runner_.RunFrames(2);
        }
        // Errors from the placements are ignored, but a play button that cannot be pressed ends
        // the attempt. The text returned is not empty, because input was already sent and Step
        // must not add a tap.
        if (!runner_.Press("BtnPlay", error)) {
            return "solve stage " + std::to_string(stage) + ": " + error;
        }
        // The drive is watched to its end so the taps that follow meet the clear or failed screen.
        const double start = world.time().time;
        // The wait ends when the mode leaves PLAY or after 40 seconds of game time, so a stage
        // that never finishes cannot hold up the run.
        while (GD::GameMode() == GD::E_GAME_MODE::PLAY && world.time().time - start < 40.0) {
            runner_.RunFrames(1);
        }
        return "solve stage " + std::to_string(stage) + ": " + GD::ToString(GD::GameMode());
    }

    // Gathers the active objects with a Button or EventTrigger that the event system reports as
    // shown, picks one evenly and taps its centre. An empty result means nothing was pressed.
    std::string PressRandomButton() {
        engine::World& world = engine::World::Current();
        engine::EventSystem& events = engine::EventSystem::Of(world);
        std::vector<engine::GameObject*> shown;
        for (engine::GameObject* o : world.AllObjects()) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) {
                continue;
            }
            bool pressable = o->GetComponent<engine::Button>() != nullptr ||
                             o->GetComponent<engine::EventTrigger>() != nullptr;
            if (pressable && events.IsShown(*o)) {
                shown.push_back(o);
            }
        }
        if (shown.empty()) {
            return {};
        }
        // Int includes both ends, hence the - 1. The list is not empty here, which the range
        // needs.
        engine::GameObject* target = shown[static_cast<size_t>(Int(0, static_cast<int>(shown.size()) - 1))];
        // The name is copied before the press, because the frames run by the press may destroy the
        // object.
        std::string name = target->Name();
        engine::Vec2 p = target->GetComponent<engine::RectTransform>()->ScreenCenter();
        runner_.PointerEvent("down", p.x, p.y);
        runner_.PointerEvent("up", p.x, p.y);
        return name;
    }

    int Pick(std::initializer_list<int> weights) {
        std::discrete_distribution<int> d(weights.begin(), weights.end());
        return d(rng_);
    }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    static std::string Point(float x, float y) {
        std::ostringstream s;
        s << "(" << static_cast<int>(x) << ", " << static_cast<int>(y) << ")";
        return s.str();
    }

    SimRunner& runner_;
    MonkeyOptions options_;
    std::mt19937 rng_;
    std::map<int, std::vector<content::stages::Placement>> solutions_; // by stage number
};

// Names of the pressable objects shown now, for the report of a scene the monkey cannot leave.
std::string ShownButtons() {
    // Unlike PressRandomButton this keeps objects that are not shown and marks them as covered, so
    // the report tells a blocked button from a missing one. Each name brings its own leading
    // space, ready to follow "shown buttons:".
    engine::World& world = engine::World::Current();
    engine::EventSystem& events = engine::EventSystem::Of(world);
    std::string out;
    for (engine::GameObject* o : world.AllObjects()) {
        if (!o->IsDestroyed() && o->ActiveInHierarchy() &&
            (o->GetComponent<engine::Button>() != nullptr ||
             o->GetComponent<engine::EventTrigger>() != nullptr)) {
            out += " " + o->Name() + (events.IsShown(*o) ? "" : " (covered)");
        }
    }
    return out.empty() ? " none" : out;
}

} // namespace

// The nested class named in the header inherits everything from Monkey, so Monkey can stay private
// to this source file and the header needs none of its includes.
class MonkeyPlayer::Impl : public Monkey {
public:
    using Monkey::Monkey;
};

MonkeyPlayer::MonkeyPlayer(SimRunner& runner, const MonkeyOptions& options)
    : impl_(std::make_unique<Impl>(runner, options)) {}
// Defined here because the unique_ptr needs the complete Impl type to delete it.
MonkeyPlayer::~MonkeyPlayer() = default;
std::string MonkeyPlayer::Step() {
    return impl_->Step();
}
std::string MonkeyPlayer::CheckInvariants() const {
    return impl_->CheckInvariants();
}

// Counts describe finished events. The failure path returns without the summary and without
// Shutdown, which is left to the runner's destructor.
int RunMonkey(SimRunner& runner, const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    runner.Boot();
    MonkeyPlayer monkey(runner, options);
    std::deque<std::string> recent;
    std::map<std::string, int64_t> sceneEvents;
    std::map<std::string, int64_t> kinds; // events by their first word ("tap", "solve", a button name)
    // The longest run of events without a scene switch, and where: a screen the monkey cannot leave.
    std::string scene = engine::World::Current().SceneName();
    int64_t stay = 0, longestStay = 0;
    std::string longestStayScene = scene;
    int64_t sceneSwitches = 0;
    std::map<std::string, int64_t> longestByScene;
    std::vector<std::string> longestStayLast; // the last events of that stay
    // The log keeps every line; it is drained after each event so a long run stays flat in memory.
    // Error lines are counted, and the first few distinct ones kept for the summary.
    int64_t errorLines = 0;
    std::vector<std::string> firstErrors;
    // A stop signal ends the run at the next frame; the summary covers the events finished before it.
    int64_t events = 0;
    // The count is raised in the loop header, after an event has passed its checks. If a stop
    // arrives during the event with i = 3, the break skips that update and events stays 3, for
    // events 0 to 2.
    for (int64_t i = 0; i < options.events; ++i, events = i) {
        std::string what;
        try {
            what = monkey.Step();
        } catch (const StopRequestedError&) {
            break;
        }
        recent.push_back(std::to_string(i) + ": " + what);
        if (recent.size() > 20) {
            recent.pop_front();
        }
        const size_t outcome = what.rfind(": ");
        // A solved stage is counted by the text after its last ": ", so results are told apart but
        // stage numbers are not. Other events count by their first word, and "pause+resume", which
        // has no space, counts whole.
        ++kinds[what.rfind("solve", 0) == 0 && outcome != std::string::npos
                    ? "solve " + what.substr(outcome + 2)
                    : what.substr(0, what.find(' '))];
        const std::string& now = engine::World::Current().SceneName();
        ++sceneEvents[now];
        // The scene is compared once per event, after its frames. The event that brought the
        // switch counts as the first of the new stay, as stay goes to 0 and is then raised to 1.
        if (now != scene) {
            scene = now;
            stay = 0;
            ++sceneSwitches;
        }
        ++stay;
        int64_t& sceneLongest = longestByScene[scene];
        sceneLongest = std::max(sceneLongest, stay);
        // Strictly greater, so of two equally long stays the earlier one is reported.
        if (stay > longestStay) {
            longestStay = stay;
            longestStayScene = scene;
            longestStayLast.assign(recent.begin(), recent.end());
        }
        for (const engine::LogLine& line : engine::log::Take()) {
            if (line.level != engine::LogLevel::Error) {
                continue;
            }
            ++errorLines;
            // At most 10 different texts are kept, while errorLines counts repeats too.
            if (firstErrors.size() < 10 &&
                std::find(firstErrors.begin(), firstErrors.end(), line.text) == firstErrors.end()) {
                firstErrors.push_back(line.text);
            }
        }
        std::string broken = monkey.CheckInvariants();
        // A broken invariant takes precedence over being stuck. With the default maxStay of 5000
        // the report comes at event 5001 of one stay.
        if (broken.empty() && stay > options.maxStay) {
            broken = "stuck in " + scene + " for " + std::to_string(stay) +
                     " events; shown buttons:" + ShownButtons();
        }
        if (!broken.empty()) {
            err << "firelane sim --monkey: event " << i << " (seed " << options.seed << "): " << broken
                << "\n";
            err << "recent events:\n";
            for (const std::string& r : recent) {
                err << "  " << r << "\n";
            }
            return kSimFailed;
        }
    }
    // Built before Shutdown, because the frame count and game time are read from the current
    // world.
    nlohmann::json summary = {
        {"events", events},
        {"seed", options.seed},
        {"frames", engine::World::Current().time().frameCount},
        {"gameSeconds", engine::World::Current().time().time},
        {"eventsByScene", sceneEvents},
        {"eventsByKind", kinds},
        {"sceneSwitches", sceneSwitches},
        {"longestStayByScene", longestByScene},
        {"longestStay", {{"scene", longestStayScene}, {"events", longestStay}, {"last", longestStayLast}}},
        {"errorLines", errorLines},
        {"firstErrors", firstErrors}};
    if (StopRequested()) {
        summary["stoppedBy"] = StopSignalName();
    }
    out << DumpJson(summary) << "\n";
    runner.Shutdown();
    if (StopRequested()) {
        err << "firelane sim --monkey: stopped by " << StopSignalName() << " after " << events << " events\n";
        return StoppedExitCode();
    }
    return kSimOk;
}

} // namespace firelane
