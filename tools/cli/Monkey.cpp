// Random play across the scenes with the invariants of play checked after every event.
#include "tools/cli/Monkey.h"

#include <deque>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "game/state/GlobalDataScript.h"
#include "tools/cli/Sim.h"

namespace firelane {

namespace {

class Monkey {
public:
    Monkey(SimRunner& runner, const MonkeyOptions& options)
        : runner_(runner), options_(options), rng_(options.seed) {}

    // Runs one random event; returns a short description for the trace.
    std::string Step() {
        engine::World& world = engine::World::Current();
        const float w = static_cast<float>(world.screen().width);
        const float h = static_cast<float>(world.screen().height);
        int kind = Pick({30, 30, 10, 10, 10, 8, 2});
        switch (kind) {
        case 0: {
            std::string target = PressRandomButton();
            if (!target.empty()) {
                return "press " + target;
            }
            [[fallthrough]];
        }
        case 1: {
            float x = Uniform(0, w), y = Uniform(0, h);
            runner_.PointerEvent("down", x, y);
            runner_.PointerEvent("up", x, y);
            return "tap " + Point(x, y);
        }
        case 2: {
            float x = Uniform(0, w), y = Uniform(0, h);
            runner_.PointerEvent("down", x, y);
            runner_.RunFrames(Int(8, 40));
            runner_.PointerEvent("up", x, y);
            return "long-press " + Point(x, y);
        }
        case 3: {
            float x = Uniform(0, w), y = Uniform(0, h);
            float dx = Uniform(-200, 200), dy = Uniform(-200, 200);
            runner_.PointerEvent("down", x, y);
            runner_.RunFrames(Int(0, 20));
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
        default:
            world.SetPaused(true);
            world.RunFrame(0.0f);
            world.SetPaused(false);
            runner_.RunFrames(1);
            return "pause+resume";
        }
    }

    // Empty when every invariant holds, else which one broke.
    std::string CheckInvariants() const {
        engine::World& world = engine::World::Current();
        using GD = Travane::GlobalDataScript;
        if (GD::IsInitialised()) {
            if (GD::CoinCount() > GD::COIN_MAX) {
                return "coins above " + std::to_string(GD::COIN_MAX) + ": " + std::to_string(GD::CoinCount());
            }
            if (GD::StarCount() > GD::STAR_MAX) {
                return "stars above " + std::to_string(GD::STAR_MAX) + ": " + std::to_string(GD::StarCount());
            }
            if (GD::GameProgress() > GD::PROGRESS_MAX) {
                return "progress above " + std::to_string(GD::PROGRESS_MAX) + ": " +
                       std::to_string(GD::GameProgress());
            }
        }
        int adObjects = 0;
        for (engine::GameObject* o : world.AllObjects()) {
            if (!o->IsDestroyed() && o->Name() == "AdMob") {
                ++adObjects;
            }
        }
        if (adObjects != 1) {
            return "expected one \"AdMob\" object, found " + std::to_string(adObjects);
        }
        if (world.ObjectCount() > options_.maxObjects) {
            return "scene holds " + std::to_string(world.ObjectCount()) + " objects";
        }
        engine::KeyValueStore& store = engine::KeyValueStore::Current();
        if (!store.IsOpen()) {
            return "the store is closed";
        }
        int coins = store.GetInt(GD::SAVE_COIN_COUNT, 0);
        if (coins > GD::COIN_MAX) {
            return "saved coins above the bound: " + std::to_string(coins);
        }
        return {};
    }

private:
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
        engine::GameObject* target = shown[static_cast<size_t>(Int(0, static_cast<int>(shown.size()) - 1))];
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
};

} // namespace

class MonkeyPlayer::Impl : public Monkey {
public:
    using Monkey::Monkey;
};

MonkeyPlayer::MonkeyPlayer(SimRunner& runner, const MonkeyOptions& options)
    : impl_(std::make_unique<Impl>(runner, options)) {}
MonkeyPlayer::~MonkeyPlayer() = default;
std::string MonkeyPlayer::Step() {
    return impl_->Step();
}
std::string MonkeyPlayer::CheckInvariants() const {
    return impl_->CheckInvariants();
}

int RunMonkey(SimRunner& runner, const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    runner.Boot();
    MonkeyPlayer monkey(runner, options);
    std::deque<std::string> recent;
    std::map<std::string, int64_t> sceneEvents;
    for (int64_t i = 0; i < options.events; ++i) {
        std::string what = monkey.Step();
        recent.push_back(std::to_string(i) + ": " + what);
        if (recent.size() > 20) {
            recent.pop_front();
        }
        ++sceneEvents[engine::World::Current().SceneName()];
        std::string broken = monkey.CheckInvariants();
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
    nlohmann::json summary = {{"events", options.events},
                              {"seed", options.seed},
                              {"frames", engine::World::Current().time().frameCount},
                              {"gameSeconds", engine::World::Current().time().time},
                              {"eventsByScene", sceneEvents}};
    out << summary.dump() << "\n";
    runner.Shutdown();
    return kSimOk;
}

} // namespace firelane
