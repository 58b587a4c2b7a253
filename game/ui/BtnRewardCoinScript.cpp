// Reward-coin button: hidden when RewardCoinNum is 0 or less; presses wait for the animation to end.
#include "game/ui/BtnRewardCoinScript.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/ButtonSupport.h"
#include "game/ui/CoinGetAnimScript.h"

namespace Travane {

using GD = GlobalDataScript;

// Grants RewardCoinNum coins in two steps: a press records COINT_GET as the reward id and asks for
// the advertisement, and Update pays out once CheckRewardFlg accepts that id. The coin animation
// only displays the grant, but its AnimMode also gates presses, so Update must return it from END
// to IDLE before the button works again.
void BtnRewardCoinScript::Start() {
    AdMob = button_support::FindAdMob();
    CoinAnim = GetComponent<CoinGetAnimScript>();
    if (GD::RewardCoinNum() <= 0) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (engine::Text* t = TxtNum.Get()) {
        t->SetText("+" + std::to_string(GD::RewardCoinNum()));
    }
}

void BtnRewardCoinScript::PointerUpUI() {
    const CoinGetAnimScript* anim = CoinAnim.Get();
    if (anim != nullptr && anim->AnimMode != CoinGetAnimScript::E_ANIM_MODE::IDLE) {
        return;
    }
    GD::SetRewardID(GD::E_REWARD_ID::COINT_GET);
    if (AdMobControllerScript* adMob = AdMob.Get()) {
        adMob->ShowRewardedAd();
    }
}

void BtnRewardCoinScript::Update() {
    CoinGetAnimScript* anim = CoinAnim.Get();
    if (GD::CheckRewardFlg(GD::E_REWARD_ID::COINT_GET)) {
        if (anim != nullptr) {
            // Called before SetCoinCount because AnimStart wants the balance without the reward:
            // 250 coins and a reward of 100 give a target of 350.
            anim->AnimStart(GD::CoinCount(), GD::RewardCoinNum());
        }
        GD::SetCoinCount(GD::CoinCount() + GD::RewardCoinNum());
    }
    if (anim != nullptr && anim->AnimMode == CoinGetAnimScript::E_ANIM_MODE::END) {
        anim->AnimMode = CoinGetAnimScript::E_ANIM_MODE::IDLE;
    }
}

} // namespace Travane
