// Toggles: state, checkmark and change listeners.
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        // Brings the checkmark object back in step even when the state is unchanged.
        ShowCheckmark();
        return;
    }
    isOn_ = on;
    ShowCheckmark();
    // Runs over a copy, so a listener may call AddListener without invalidating this loop; the
    // added one waits for the next change.
    auto listeners = listeners_;
    for (auto& l : listeners) {
        l(on);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (interactable && IsActiveAndEnabled()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::ShowCheckmark() {
    if (GameObject* mark = checkmark.Get()) {
        mark->SetActive(isOn_);
    }
}

} // namespace engine
