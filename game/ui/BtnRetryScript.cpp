// Retry button: NowLevel stays, so the game scene reloads the same level on NEXT.
#include "game/ui/BtnRetryScript.h"

#include "game/state/GlobalDataScript.h"

namespace Travane {

void BtnRetryScript::PointerUpUI() {
    GlobalDataScript::SetTempCoin(0);
    GlobalDataScript::SetTempStar(0);
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
}

} // namespace Travane
