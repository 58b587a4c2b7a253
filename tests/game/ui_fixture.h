// Shared fixture of the result-flow and HUD tests: a fresh store, state and world whose main scene
// holds the game scene's HUD, result panels and menu buttons (no stage), an ad object with its debug
// skip on, and stand-ins for the reward scenes, so presses and scene switches run in the frame loop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/core/Log.h"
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

namespace ui_test {

using GD = Travane::GlobalDataScript;
using Mode = GD::E_GAME_MODE;

inline constexpr const char* kMainScene = "UiTestMain";

struct SceneOptions {
    bool withAdMob = true;
    // What the game scene's start-up writes into RewardCoinNum (0 hides the reward-coin button).
    int rewardCoinNum = 0;
};

class UiWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Services::ResetForTests();
        engine::System::ResetForTests();
        engine::System::SetLanguageOverride(engine::System::Language::English);
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
        ASSERT_TRUE(engine::KeyValueStore::Current().OpenInMemory());
        game::ResetProcessState();
        world_ = &engine::World::Reset();
        engine::log::Clear();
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

    // Registers the templates and scenes and starts the main scene (its first frame has run). The game
    // scene's start-up values (GameMainScript) are written first, as that scene writes them.
    void Boot(SceneOptions options = {}) {
        content::RegisterServiceTemplates(*world_);
        content::RegisterResultTemplates(*world_);
        world_->RegisterScene(kMainScene, [options](engine::World& w) {
            engine::GameObject* canvas = content::ui::MakeCanvas(w, "Canvas");
            if (options.withAdMob) {
                engine::GameObject* adMob = w.Instantiate("Framework/Prefab/AdMob");
                adMob->GetComponent<Travane::AdMobControllerScript>()->SetDebugSkip(true);
            }
            content::AddResultObjects(w, canvas);
        });
        for (const char* scene :
             {GD::SCENE_PROGRESS_RESULT, GD::SCENE_STAR_ROULETTE, GD::SCENE_ITEM_COLLECTION}) {
            world_->RegisterScene(scene, [](engine::World& w) { content::ui::MakeCanvas(w, "Canvas"); });
        }
        GD::SetRewardCoinNum(options.rewardCoinNum);
        GD::SetGameSceneName(kMainScene);
        world_->StartScene(kMainScene);
        Frame();
    }

    void Frame(float dt = 1.0f / 60.0f) { world_->RunFrame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Frame(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Presses and releases the shown, uncovered object named or bound `target`, one frame apart, as
    // the scenario runner's `press` does.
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

    // Any live object by name, shown or not.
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

    engine::World* world_ = nullptr;
};

} // namespace ui_test
