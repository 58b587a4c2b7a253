// Skip button: on the granted reward the level's pickups are dropped and the next level is loaded.
#include "game/ui/BtnSkipScript.h"

#include "game/services/FirebaseControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/ButtonSupport.h"

namespace Travane {

using GD = GlobalDataScript;

void BtnSkipScript::Start() {
    AdMob = button_support::FindAdMob();
}

void BtnSkipScript::PointerUpUI() {
    GD::SetRewardID(GD::E_REWARD_ID::SKIP);
    if (AdMobControllerScript* adMob = AdMob.Get()) {
        adMob->ShowRewardedAd();
    }
}

void BtnSkipScript::Update() {
    if (!GD::CheckRewardFlg(GD::E_REWARD_ID::SKIP)) {
        return;
    }
    GD::SetTempCoin(0);
    GD::SetTempStar(0);
    GD::SetNowLevel(GD::NowLevel() + 1);
    FirebaseControllerScript::FirebaseEventSend("Level", GD::NowLevel(), "LevelSkip");
    GD::SetGameMode(GD::E_GAME_MODE::NEXT);
}

} // namespace Travane
