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
#include "game/services/AdMobControllerScript.h"
#include "game/stage/GameMainScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/support/GameTest.h"

namespace rewards_test {

using GD = Travane::GlobalDataScript;

inline constexpr const char* kGameScene = "RewardsTestGame";

struct BootOptions {
    bool withAdMob = true;
    bool debugSkip = true;
    // Runs after the start-up values are written, before the scene starts (own items, set coins...).
    std::function<void()> before;
};

class RewardsWorld : public game_test::GameTest {
protected:
    // What the game scene writes at start-up, with the stand-in as the game scene.
    static void WriteStartUpValues() {
        GameMainScript::WriteStartUpValues();
        GD::SetGameSceneName(kGameScene);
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
    static std::vector<std::string> ErrorLines() { return TakeErrors(); }
};

} // namespace rewards_test
