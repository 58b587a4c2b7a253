// The collection screen's buttons.
#include "game/rewards/ItemCollectionControlScript.h"

#include "game/rewards/DebugPanelSetting.h"
#include "game/rewards/RewardUtil.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

using GD = GlobalDataScript;

void ItemCollectionControlScript::Start() {
    // A testers' build turns the debug flag on before anything reads it.
    if (DebugPanelSetting::Enabled() && !GD::DebugFlg()) {
        GD::SetDebugFlg(true);
    }
    rewards::SetShown(PnlDebugBG, false);
    rewards::SetShown(ImgDebug, GD::DebugFlg());
    if (!GD::GetNotHaveItem()) {
        rewards::SetShown(ImgGachaRe, false);
        rewards::SetShown(ImgGacha, false);
        return;
    }
    const bool byAd = GD::RewardGachaFlg();
    rewards::SetShown(ImgGachaRe, byAd);
    rewards::SetShown(ImgGacha, !byAd);
}

} // namespace Travane
