// Shared fixture of the reward-screen tests: a fresh store, state and world with the three reward
// scenes, the game scene's start-up values (five skins, ten prices, roulette amounts), an ad object
// with its debug skip on, and an empty stand-in for the game scene, so that presses, delayed calls and
// scene switches run in the real frame loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Services.h"
#include "engine/platform/System.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/App.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"

namespace rewards_test {

using GD = Travane::GlobalDataScript;

inline constexpr const char* kGameScene = "RewardsTestGame";

struct BootOptions {
    bool withAdMob = true;
    bool debugSkip = true;
    // Runs after the start-up values are written, before the scene starts (own items, set coins...).
    std::function<void()> before;
};

class RewardsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Services::ResetForTests();
        engine::System::ResetForTests();
        engine::System::SetLanguageOverride(engine::System::Language::English);
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
        ASSERT_TRUE(engine::KeyValueStore::Current().OpenInMemory());
        game::ResetProcessState();
        world_ = &engine::World::Reset();
        engine::Random::Seed(1);
        engine::log::Clear();
        engine::AudioSource::ClearEvents();
    }

    void TearDown() override {
        engine::World::Reset();
        game::ResetProcessState();
        engine::KeyValueStore::Current().Close();
        engine::Services::ResetForTests();
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
        engine::System::ResetForTests();
        engine::log::Clear();
    }

    static engine::KeyValueStore& Store() { return engine::KeyValueStore::Current(); }

    // What the game scene writes at start-up.
    static void WriteStartUpValues() {
        GD::SetGameSceneName(kGameScene);
        GD::SetGameMaxLevel(11);
        GD::SetRewardGachaFlg(false);
        GD::SetRewardCoinNum(0);
        GD::SetRouletteBlank(100);
        GD::SetProgressCoinNum(100);
        GD::GachaPrice() = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
        auto& amounts = GD::RouletteItemNum();
        amounts = {0, 100, 150, 200, 300, 500};
        std::vector<std::string> icons;
        std::vector<std::string> prefabs;
        for (int i = 1; i <= 5; ++i) {
            icons.push_back("Icon/Player_" + std::to_string(i));
            prefabs.push_back("Player/Player" + std::to_string(i));
        }
        GD::InitItems(icons, prefabs);
    }

    // Registers the scenes, writes the start-up values and starts `scene` (its first frame has run).
    void Boot(const std::string& scene, BootOptions options = {}) {
        content::RegisterServiceTemplates(*world_);
        content::RegisterRewardScenes(*world_);
        world_->RegisterScene(kGameScene, [](engine::World& w) { content::ui::MakeCanvas(w, "Canvas"); });
        WriteStartUpValues();
        if (options.withAdMob) {
            engine::GameObject* adMob = world_->Instantiate("Framework/Prefab/AdMob");
            world_->DontDestroyOnLoad(adMob);
            adMob->GetComponent<Travane::AdMobControllerScript>()->SetDebugSkip(options.debugSkip);
        }
        if (options.before) {
            options.before();
        }
        world_->StartScene(scene);
        Frame();
    }

    void Frame(float dt = 1.0f / 60.0f) { world_->RunFrame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Frame(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Presses and releases the shown, uncovered object named or bound `target`, as `press` does.
    void Press(const std::string& target) {
        engine::GameObject* o = engine::EventSystem::Of(*world_).FindShownByNameOrBinding(target);
        ASSERT_NE(o, nullptr) << "nothing shown named or bound " << target;
        const engine::Vec2 p = o->GetComponent<engine::RectTransform>()->ScreenCenter();
        world_->input().QueuePointer(true, p);
        Frame();
        world_->input().QueuePointer(false, p);
        Frame();
    }
    bool Pressable(const std::string& target) const {
        return engine::EventSystem::Of(*world_).FindShownByNameOrBinding(target) != nullptr;
    }

    engine::GameObject* Obj(const std::string& name) const {
        for (engine::GameObject* o : world_->AllObjects()) {
            if (!o->IsDestroyed() && o->Name() == name) {
                return o;
            }
        }
        return nullptr;
    }
    template <class T> T* Comp(const std::string& name) const {
        engine::GameObject* o = Obj(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    template <class T> T* Find() const {
        for (engine::GameObject* o : world_->AllObjects()) {
            if (!o->IsDestroyed()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    bool Active(const std::string& name) const {
        engine::GameObject* o = Obj(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        auto* t = Comp<engine::Text>(name);
        return t != nullptr ? t->GetText() : "<no text " + name + ">";
    }
    std::string SpriteOf(const std::string& name) const {
        auto* i = Comp<engine::Image>(name);
        return i != nullptr && i->sprite ? i->sprite->path : "";
    }
    int StoreInt(const std::string& key) const { return Store().GetInt(key, -12345); }
    // Sounds started since the last call, by clip path.
    static int SoundsPlayed(const std::string& clip) {
        int n = 0;
        for (const engine::SoundEvent& e : engine::AudioSource::TakeEvents()) {
            if (e.clip == clip && e.kind != engine::SoundEvent::Kind::Stop) {
                ++n;
            }
        }
        return n;
    }
    static void Own(int position) { GD::ItemObjList()[position - 1]->OpenItem(); }
    static void OwnAll() {
        for (auto& item : GD::ItemObjList()) {
            item->OpenItem();
        }
    }
    std::vector<std::string> ErrorLines() {
        std::vector<std::string> out;
        for (auto& line : engine::log::Take()) {
            if (line.level == engine::LogLevel::Error) {
                out.push_back(line.text);
            }
        }
        return out;
    }

    engine::World* world_ = nullptr;
};

} // namespace rewards_test
