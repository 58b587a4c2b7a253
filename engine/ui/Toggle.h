// UI toggle: a check box whose state flips on click; its checkmark object is shown while it is on.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/PointerEvents.h"

namespace engine {

class Toggle : public Behaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle)
public:
    bool interactable = true;
    ObjectHandle checkmark; // shown while on

    bool IsOn() const { return isOn_; }
    // Sets the state; listeners run only when it changes.
    void SetIsOn(bool on);
    void AddListener(std::function<void(bool)> call) { listeners_.push_back(std::move(call)); }

    void Start() override { ShowCheckmark(); }
    void OnPointerClick(const PointerEventData& e) override;

private:
    void ShowCheckmark();
    bool isOn_ = false;
    std::vector<std::function<void(bool)>> listeners_;
};

} // namespace engine
