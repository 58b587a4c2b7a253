// Back button: click sound, then the scene named by GameSceneName.
#include "game/ui/BtnGameBackScript.h"

#include "game/state/GlobalDataScript.h"
#include "game/ui/ButtonSupport.h"

namespace Travane {

void BtnGameBackScript::PointerUpUI() {
    button_support::PlayClick(gameObject());
    engine::world().LoadScene(GlobalDataScript::GameSceneName());
}

} // namespace Travane
