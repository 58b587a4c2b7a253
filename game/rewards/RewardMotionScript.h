// A little motion for a reward screen: rays that turn and a prize that wobbles (and, when asked,
// pops in: grows from small, overshoots and settles). Visual only; it changes no state.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Travane {

class RewardMotionScript : public engine::Behaviour {
    ENGINE_COMPONENT(RewardMotionScript)
public:
    engine::ObjectHandle Rays;   // turns about its centre
    engine::ObjectHandle Wobble; // rocks side to side
    float RaysSpeed = 30.0f;     // degrees per second
    float WobbleAngle = 6.0f;    // degrees each side
    float WobbleSpeed = 5.0f;    // radians per second
    static constexpr float POP_TIME = 0.45f;

    // Starts the pop of the wobbling object: from 40 % to 115 % of its size, then back to 100 %.
    void Pop();
    // The scale of a pop `t` seconds in.
    static float PopScale(float t);

    void Update() override;

private:
    float time_ = 0.0f;
    float popAt_ = -1.0f;
};

} // namespace Travane
