// Shared fixture of the result-flow and HUD tests: a fresh store, state and world whose main scene
// holds the game scene's HUD, result panels and menu buttons (no stage), an ad object with its debug
// skip on, and stand-ins for the reward scenes, so presses and scene switches run in the frame loop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/support/GameTest.h"

namespace ui_test {

using GD = Travane::GlobalDataScript;
using Mode = GD::E_GAME_MODE;

inline constexpr const char* kMainScene = "UiTestMain";

struct SceneOptions {
    bool withAdMob = true;
    // What the game scene's start-up writes into RewardCoinNum (0 hides the reward-coin button).
    int rewardCoinNum = 0;
};

class UiWorld : public game_test::GameTest {
protected:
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
};

} // namespace ui_test
