// Skins button: the coins and stars of the unfinished level are thrown away.
#include "game/ui/BtnNextCollectionScript.h"

#include "game/state/GlobalDataScript.h"
#include "game/ui/ButtonSupport.h"

namespace Travane {

void BtnNextCollectionScript::PointerUpUI() {
    button_support::PlayClick(gameObject());
    GlobalDataScript::SetTempCoin(0);
    GlobalDataScript::SetTempStar(0);
    engine::world().LoadScene(GlobalDataScript::SCENE_ITEM_COLLECTION);
}

} // namespace Travane
