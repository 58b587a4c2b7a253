// The clear jingle and the progress gauge of the clear panel.
#include "game/ui/ClearPanelScript.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

// Plays a jingle when the panel is enabled in a clear mode and keeps the gauge in step with the
// label. The label's text is the gauge's only input: every Update parses it again, so whatever
// writes the label also moves the bar.
float ClearPanelScript::FillFor(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end check rejects partly
    // numeric text: "45x" gives 0, as does an empty text.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(value) / static_cast<float>(GlobalDataScript::PROGRESS_MAX), 0.0f,
                      1.0f);
}

void ClearPanelScript::OnEnable() {
    using Mode = GlobalDataScript::E_GAME_MODE;
    const Mode mode = GlobalDataScript::GameMode();
    const bool cleared = mode == Mode::CLEAR || mode == Mode::CLEAR_INST || mode == Mode::BONUS_CLEAR ||
                         mode == Mode::REVIEW_CLEAR;
    if (auto* jingle = GetComponent<engine::AudioSource>(); jingle != nullptr && cleared) {
        jingle->Play();
    }
    // Sets the bar at once instead of leaving the old fill until the next Update.
    Update();
}

void ClearPanelScript::Update() {
    const engine::Text* text = TxtProgress.Get();
    engine::Image* fill = ImgGaugeFill.Get();
    if (text != nullptr && fill != nullptr) {
        fill->SetFillAmount(FillFor(text->GetText()));
    }
}

} // namespace Travane
