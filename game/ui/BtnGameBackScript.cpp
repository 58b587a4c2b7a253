// Back button: the scene named by GameSceneName.
#include "game/ui/BtnGameBackScript.h"

#include "engine/core/World.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void BtnGameBackScript::PointerUpUI() {
    engine::world().LoadScene(GlobalDataScript::GameSceneName());
}

} // namespace Travane
