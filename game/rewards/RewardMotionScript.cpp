// Turning rays, a wobbling prize and its pop.
#include "game/rewards/RewardMotionScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace Travane {

// Keeps one clock, advanced in Update, and derives the turn of the rays, the rocking of the prize
// and the pop from it; Pop only notes the clock's value, and PopScale turns the time since then
// into a scale.
float RewardMotionScript::PopScale(float t) {
    if (t <= 0.0f) {
        return 0.4f;
    }
    if (t >= POP_TIME) {
        return 1.0f;
    }
    // Growth lasts 0.27 s of the 0.45: t = 0.135 gives 0.4 + 0.75 * 0.5 = 0.775, and the other
    // 0.18 s bring 1.15 down to 1.
    const float grow = POP_TIME * 0.6f;
    if (t < grow) {
        return 0.4f + (1.15f - 0.4f) * (t / grow);
    }
    return 1.15f - 0.15f * ((t - grow) / (POP_TIME - grow));
}

void RewardMotionScript::Pop() {
    popAt_ = time_;
}

void RewardMotionScript::Update() {
    time_ += gameObject().world().time().deltaTime;
    if (engine::GameObject* rays = Rays.Get(); rays != nullptr && rays->ActiveInHierarchy()) {
        rays->transform().SetLocalEulerAngles({0, 0, std::fmod(time_ * RaysSpeed, 360.0f)});
    }
    if (engine::GameObject* prize = Wobble.Get(); prize != nullptr && prize->ActiveInHierarchy()) {
        prize->transform().SetLocalEulerAngles({0, 0, std::sin(time_ * WobbleSpeed) * WobbleAngle});
        const float s = popAt_ >= 0.0f ? PopScale(time_ - popAt_) : 1.0f;
        prize->transform().SetLocalScale({s, s, 1.0f});
    }
}

} // namespace Travane
