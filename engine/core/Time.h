// Game time as the frame loop keeps it.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr int kMaxStepsPerFrame = 2;
    // Longest frame the loop accepts; a longer one slows game time.
    static constexpr float kMaxDeltaTime = kFixedDeltaTime * kMaxStepsPerFrame;

    float deltaTime = 0; // this frame's duration, capped at kMaxDeltaTime
    float fixedDeltaTime = kFixedDeltaTime;
    double time = 0;               // game time since boot
    double timeSinceLevelLoad = 0; // game time since the current scene was loaded
    double fixedTime = 0;          // game time of the last fixed step
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

} // namespace engine
