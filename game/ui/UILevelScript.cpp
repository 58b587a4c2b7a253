// HUD level label: redraws the level number from the game state every frame.
#include "game/ui/UILevelScript.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void UILevelScript::Start() {
    txt = GetComponent<engine::Text>();
    if (engine::Text* t = txt.Get()) {
        t->SetText("1");
    }
}

void UILevelScript::Update() {
    if (engine::Text* t = txt.Get()) {
        t->SetText(std::to_string(GlobalDataScript::NowLevel()));
    }
}

} // namespace Travane
