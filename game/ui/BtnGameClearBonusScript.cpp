// Clear-bonus button: reward hand-shake, coins x RewardUpGameCoinRate, then leave after the animation.
#include "game/ui/BtnGameClearBonusScript.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/services/FirebaseControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/BtnNextLvScript.h"
#include "game/ui/ButtonSupport.h"
#include "game/ui/CoinGetAnimScript.h"

namespace Travane {

using GD = GlobalDataScript;

void BtnGameClearBonusScript::Start() {
    AdMob = button_support::FindAdMob();
    CoinAnim = GetComponent<CoinGetAnimScript>();
    if (engine::Text* t = TxtNum.Get()) {
        t->SetText("x" + std::to_string(GD::RewardUpGameCoinRate()));
    }
}

void BtnGameClearBonusScript::PointerUpUI() {
    // A second grant while the coins fly would bank the level twice (one more level number and
    // another GameUpProgress for nothing), so presses wait until the animation has been acknowledged.
    const CoinGetAnimScript* anim = CoinAnim.Get();
    if (anim != nullptr && anim->AnimMode != CoinGetAnimScript::E_ANIM_MODE::IDLE) {
        return;
    }
    GD::SetRewardID(GD::E_REWARD_ID::CLEAR_BONUS);
    if (AdMobControllerScript* adMob = AdMob.Get()) {
        adMob->ShowRewardedAd();
    }
}

void BtnGameClearBonusScript::Update() {
    CoinGetAnimScript* anim = CoinAnim.Get();
    if (GD::CheckRewardFlg(GD::E_REWARD_ID::CLEAR_BONUS)) {
        const int collected = GD::TempCoin();
        const int rate = GD::RewardUpGameCoinRate();
        const int shown = GD::CoinCount() + collected;
        GD::SetTempCoin(collected * rate);
        FirebaseControllerScript::FirebaseEventSend("Level", GD::NowLevel(), "LevelClear");
        if (anim != nullptr) {
            anim->AnimStart(shown, collected * rate - collected);
        }
        GD::ClearStage();
    }
    if (anim != nullptr && anim->AnimMode == CoinGetAnimScript::E_ANIM_MODE::END) {
        anim->AnimMode = CoinGetAnimScript::E_ANIM_MODE::IDLE;
        BtnNextLvScript::LeaveLevel(AdMob.Get());
    }
}

} // namespace Travane
