// Animator state switching.
#include "engine/render/Animator.h"

#include "engine/core/World.h"

namespace engine {

// Stores the state name and the world time at entry; elapsed time is their difference, so
// replaying the current state restarts it from zero.
void Animator::Play(std::string_view state) {
    state_ = std::string(state);
    stateStart_ = gameObject().world().time().time;
}

float Animator::StateTime() const {
    return static_cast<float>(gameObject().world().time().time - stateStart_);
}

void Animator::OnEnable() {
    Play(defaultState);
}

} // namespace engine
