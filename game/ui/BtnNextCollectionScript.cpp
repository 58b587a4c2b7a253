// Skins button: the coins and stars of the unfinished level are thrown away.
#include "game/ui/BtnNextCollectionScript.h"

#include "engine/core/World.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void BtnNextCollectionScript::PointerUpUI() {
    GlobalDataScript::SetTempCoin(0);
    GlobalDataScript::SetTempStar(0);
    engine::world().LoadScene(GlobalDataScript::SCENE_ITEM_COLLECTION);
}

} // namespace Travane
