// HUD coin counter: redraws its label from the game state every frame.
#include "game/ui/UICoinScript.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void UICoinScript::Start() {
    txt = GetComponent<engine::Text>();
    if (engine::Text* t = txt.Get()) {
        t->SetText("0");
    }
    TmpNum = 0;
}

void UICoinScript::Update() {
    engine::Text* t = txt.Get();
    if (t == nullptr) {
        return;
    }
    const int shown = TmpNum != 0 ? TmpNum : GlobalDataScript::CoinCount() + GlobalDataScript::TempCoin();
    t->SetText(std::to_string(shown));
}

} // namespace Travane
