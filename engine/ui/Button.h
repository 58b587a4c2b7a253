// UI button: shows a pressed look while held and runs its click listeners when released over itself.
//
// Contract. A button that is not interactable takes no press and calls nothing. Listeners carry a
// binding name like event-trigger entries and run in the order added. The button's look is its own
// Image (the drawer darkens it while IsPressed()).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/PointerEvents.h"

namespace engine {

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;

    // Returns an id that RemoveListener takes.
    int AddListener(std::string binding, std::function<void()> call);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    bool HasBinding(std::string_view binding) const;
    size_t ListenerCount() const { return listeners_.size(); }
    bool IsPressed() const { return pressed_; }
    // Runs the listeners as a click would.
    void Click();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }

private:
    struct Listener {
        int id;
        std::string binding;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    bool pressed_ = false;
};

} // namespace engine
