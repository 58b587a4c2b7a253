// The progress reward screen: offer, grant through the reward hand-shake, and the way back to the game.
#include "game/rewards/ProgressResultScript.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/rewards/RewardUtil.h"

namespace Travane {

using GD = GlobalDataScript;

// Offers one reward, either an unowned skin or coins when none is left, and settles the choice in
// Start. PointerUpGet asks for an ad, Update waits for the matching reward flag and then grants
// what was offered, and the game scene loads two seconds later. Declining goes back at once. Both
// ways out set the progress to zero.
void ProgressResultScript::Start() {
    rewards::SetShown(ImgCongra, true);
    rewards::SetShown(TxtSkinGet, false);
    rewards::SetShown(ImgGetBtn, true);
    rewards::SetShown(TxtNoThanks, true);

    AdMob = rewards::FindAdMob(gameObject().world());

    // Held in ItemObj until the grant, so the skin opened is the one whose icon was shown. A null
    // result selects the coin reward here and again in Update.
    ItemObj = GD::GetNotHaveItem();
    engine::Image* icon = GetComponent<engine::Image>();
    if (ItemObj) {
        if (icon != nullptr) {
            icon->sprite = engine::Sprites::Load(ItemObj->IconFile());
        }
        rewards::SetText(TxtNum, "x1");
    } else {
        if (icon != nullptr) {
            icon->sprite = engine::Sprites::Load(GD::RESOURCE_SPRITE_ROULETTE_COIN);
        }
        rewards::SetText(TxtNum, "x" + std::to_string(GD::ProgressCoinNum()));
    }
}

void ProgressResultScript::Update() {
    // Everything below is the grant, and it runs each time this check answers true.
    if (!GD::CheckRewardFlg(GD::E_REWARD_ID::PROGRESS_RESULT)) {
        return;
    }
    rewards::SetShown(ImgCongra, false);
    rewards::SetShown(TxtSkinGet, true);
    // The text object's caption is replaced for coins only; a skin keeps the one it was set up
    // with.
    if (!ItemObj) {
        if (engine::GameObject* go = TxtSkinGet.Get()) {
            if (auto* text = go->GetComponent<engine::Text>()) {
                text->SetText(TXTCOIN);
            }
        }
        GD::SetCoinCount(GD::CoinCount() + GD::ProgressCoinNum());
    } else {
        ItemObj->OpenItem();
    }
    if (engine::GameObject* go = TxtSkinGet.Get()) {
        if (auto* audio = go->GetComponent<engine::AudioSource>()) {
            audio->Play();
        }
    }
    GD::SetGameProgress(0);
    // Both buttons go away so that neither can be pressed during the two seconds before the scene
    // changes.
    rewards::SetShown(ImgGetBtn, false);
    rewards::SetShown(TxtNoThanks, false);
    Invoke("ReturnGameScene", 2.0f, [this] { ReturnGameScene(); });
}

void ProgressResultScript::PointerUpGet() {
    // Names the reward before the ad is requested, so that Update's check can match it.
    GD::SetRewardID(GD::E_REWARD_ID::PROGRESS_RESULT);
    if (AdMobControllerScript* ad = AdMob.Get()) {
        ad->ShowRewardedAd();
    } else {
        engine::log::Error(
            "ProgressResultScript: no ad controller on \"AdMob\"; the reward cannot be asked for");
    }
}

void ProgressResultScript::PointerUpNoThanks() {
    // Refusing the reward uses up the progress too, so the player starts again from zero.
    GD::SetGameProgress(0);
    gameObject().world().LoadScene(GD::GameSceneName());
}

void ProgressResultScript::ReturnGameScene() {
    gameObject().world().LoadScene(GD::GameSceneName());
}

} // namespace Travane
