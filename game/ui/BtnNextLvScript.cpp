// Next-level button: ClearStage, the analytics report, then the way out of the level.
#include "game/ui/BtnNextLvScript.h"

#include "game/services/FirebaseControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/ButtonSupport.h"

namespace Travane {

// A press banks the stage before LeaveLevel reads the gauge and the star count. The clear-bonus
// button uses the same static exit after its own ClearStage call.
void BtnNextLvScript::Start() {
    AdMob = button_support::FindAdMob();
}

void BtnNextLvScript::PointerUpUI() {
    GlobalDataScript::ClearStage();
    FirebaseControllerScript::FirebaseEventSend("Level", GlobalDataScript::NowLevel(), "LevelClear");
    LeaveLevel(AdMob.Get());
}

void BtnNextLvScript::LeaveLevel(AdMobControllerScript* adMob) {
    using GD = GlobalDataScript;
    // The first match wins: a full gauge together with STAR_MAX stars loads only the progress
    // result, and neither scene change shows an interstitial.
    if (GD::GameProgress() >= GD::PROGRESS_MAX) {
        engine::world().LoadScene(GD::SCENE_PROGRESS_RESULT);
    } else if (GD::StarCount() == GD::STAR_MAX) {
        engine::world().LoadScene(GD::SCENE_STAR_ROULETTE);
    } else if (GD::GameMode() == GD::E_GAME_MODE::CLEAR_INST && adMob != nullptr) {
        adMob->ShowInterstitialAd();
    }
    GD::SetGameMode(GD::E_GAME_MODE::NEXT);
}

} // namespace Travane
