// Buttons: pressed state and click listeners.
#include "engine/ui/Button.h"

namespace engine {

int Button::AddListener(std::string binding, std::function<void()> call) {
    // Ids only count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(binding), std::move(call)});
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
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
    // Listeners added during the run wait for the next click; the second bound stops the loop if a
    // listener shortens the list.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        // The copy keeps the function alive while it runs, even if it removes itself or makes the
        // vector reallocate.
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
