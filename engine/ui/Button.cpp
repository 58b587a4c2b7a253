// Buttons: pressed state and click listeners.
#include "engine/ui/Button.h"

namespace engine {

void Button::AddListener(std::string binding, std::function<void()> call) {
    listeners_.push_back({std::move(binding), std::move(call)});
}

bool Button::HasBinding(std::string_view binding) const {
    for (const Listener& l : listeners_) {
        if (l.binding == binding) {
            return true;
        }
    }
    return false;
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) {
        return;
    }
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        std::function<void()> call = listeners_[i].call;
        if (call) {
            call();
        }
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = interactable;
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

} // namespace engine
