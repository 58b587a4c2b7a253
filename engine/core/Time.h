// Game time as the frame loop keeps it.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    // Longest frame the loop accepts, in game time. Up to this, game time keeps pace with real time
    // at any frame rate, with as many fixed steps of kFixedDeltaTime as the frame holds, so the
    // physics never takes a longer step. A longer frame (a hitch: the app stalled, a debugger
    // stopped it) counts as this long, so the game does not jump ahead by whole seconds.
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
    // Fixed steps one frame can hold: a capped frame plus the remainder (under one step) carried
    // from the last one, so no game time is ever dropped below the cap.
    static constexpr int kMaxStepsPerFrame = 17;
    static_assert(kMaxStepsPerFrame * kFixedDeltaTime > kMaxDeltaTime);
    // Times summed frame by frame carry rounding (18 frames of 1/120 s add up to 0.15000002 in
    // float). A summed time is compared with a limit allowing this much, far below a frame at any
    // rate the loop runs at, so that a hold of exactly N frames counts as exactly N frames.
    static constexpr float kSumTolerance = 1e-5f;
    static constexpr bool Exceeds(double summed, double limit) { return summed > limit + kSumTolerance; }

    float deltaTime = 0; // this frame's duration, capped at kMaxDeltaTime
    float fixedDeltaTime = kFixedDeltaTime;
    double time = 0;               // game time since boot
    double timeSinceLevelLoad = 0; // game time since the current scene was loaded
    double fixedTime = 0;          // game time of the last fixed step
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

} // namespace engine
