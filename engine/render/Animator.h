// Animators: which animation state an object is in (state for the drawer; no clips are evaluated).
//
// Contract. `controller` names the animation set for the drawer. The animator enters `defaultState`
// whenever it is enabled on an active object; Play switches to a state at once and restarts its clock.
// A disabled animator keeps its state but the drawer shows it frozen.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class Animator : public Behaviour {
    ENGINE_COMPONENT(Animator)
public:
    std::string controller;
    std::string defaultState;

    void Play(std::string_view state);
    const std::string& CurrentState() const { return state_; }
    // Game time since the current state was entered.
    float StateTime() const;

    void OnEnable() override;

private:
    std::string state_;
    double stateStart_ = 0;
};

} // namespace engine
