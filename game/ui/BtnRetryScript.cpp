// Retry button: NowLevel stays, so the game scene reloads the same level on NEXT.
#include "game/ui/BtnRetryScript.h"

#include "game/state/GlobalDataScript.h"
#include "game/ui/ButtonSupport.h"

namespace Travane {

void BtnRetryScript::PointerUpUI() {
    button_support::PlayClick(gameObject());
    GlobalDataScript::SetTempCoin(0);
    GlobalDataScript::SetTempStar(0);
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
}

} // namespace Travane
