// Progress gauge: a one-second count-up from GameProgress to GameProgress + GameUpProgress.
#include "game/ui/UIProgressScript.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

namespace {
// Animates the progress label and the present box fill together. Start and OnEnable note the scene
// time and raise AnimFlg; Update then derives the shown value from the time elapsed, until it has
// drawn the final total and clears the flag. OnDisable uses the same flag to tell whether a count
// was cut short.
float SecondsSinceSceneLoad() {
    return static_cast<float>(engine::world().time().timeSinceLevelLoad);
}
} // namespace

float UIProgressScript::FillFor(int value) {
    // Linear from 0.05 to 0.98, so 50 gives 0.515; values outside 0 to 100 are not clamped here.
    return static_cast<float>(value) / 100.0f * 0.93f + 0.05f;
}

void UIProgressScript::Start() {
    TxtProgress = GetComponent<engine::Text>();
    if (engine::Text* t = TxtProgress.Get()) {
        t->SetText(std::to_string(GlobalDataScript::GameProgress()));
    }
    StartTime = SecondsSinceSceneLoad();
    AnimFlg = true;
    engine::GameObject* box = ColorPresentBox.Get();
    ImgColorPresentBox = box != nullptr ? box->GetComponent<engine::Image>() : nullptr;
}

void UIProgressScript::OnEnable() {
    // Showing the gauge again replays the count-up.
    StartTime = SecondsSinceSceneLoad();
    AnimFlg = true;
}

void UIProgressScript::OnDisable() {
    if (!AnimFlg) {
        return;
    }
    if (engine::Image* img = ImgColorPresentBox.Get()) {
        img->SetFillAmount(FillFor(GlobalDataScript::GameProgress()));
    }
}

void UIProgressScript::Update() {
    if (!AnimFlg) {
        return;
    }
    const float t = SecondsSinceSceneLoad() - StartTime;
    int v = 0;
    if (t <= PROGRESS_TIME) {
        // The cast drops the fraction: from 40 with 25 to gain, half a second shows 40 + 12 = 52.
        v = GlobalDataScript::GameProgress() + static_cast<int>(t * GlobalDataScript::GameUpProgress());
    } else {
        // The exact total is drawn once after the second is over, whatever the frame timing, and
        // then the updates stop.
        v = GlobalDataScript::GameProgress() + GlobalDataScript::GameUpProgress();
        AnimFlg = false;
    }
    if (engine::Text* text = TxtProgress.Get()) {
        text->SetText(std::to_string(v));
    }
    if (engine::Image* img = ImgColorPresentBox.Get()) {
        img->SetFillAmount(FillFor(v));
    }
}

} // namespace Travane
