// Frame pacing for the window: keeps the game from presenting faster than the display can show.
//
// With working vsync the present itself waits for the display and the pacer does nothing. Without it
// (SDL's software renderer, or a GL driver whose swap interval does not block, as on a virtual display)
// the pacer holds each frame to the cap: the display's refresh rate, 60 Hz where the display does not
// say, or the rate asked for (`firelane play --fps N`). Whether vsync blocks is judged from the first
// presents: when their median interval is well under the refresh period, vsync is taken as absent.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace engine::sdl {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Presents timed before the pacer decides whether vsync holds the frame rate.
    static constexpr int kProbeFrames = 20;
    static constexpr int kDefaultRefreshHz = 60;

    // `refreshHz` from the display (0 or less: unknown), `vsyncAsked` whether the renderer was made with
    // vsync, `fps` the asked cap (0: the refresh rate; negative: no cap at all).
    FramePacer(int refreshHz, bool vsyncAsked, int fps);

    // Called right after each present with the present's time; returns when the next frame may start
    // (now or later). The caller sleeps until then.
    Clock::time_point AfterPresent(Clock::time_point now);

    // The cap in frames per second, 0 while none applies (vsync paces, or no cap was asked).
    int CapFps() const;
    // Whether the renderer's vsync is taken to hold the frame rate (judged after kProbeFrames presents).
    bool VsyncBlocks() const { return vsyncBlocks_; }
    bool Probing() const { return probing_; }

private:
    int refreshHz_;
    int fps_;
    bool explicitCap_;
    bool vsyncBlocks_;
    bool probing_;
    int probed_ = 0;
    std::array<double, kProbeFrames> intervals_{}; // seconds between the probed presents
    Clock::time_point lastPresent_{};
    Clock::time_point release_{}; // when the frame now presented was let start
    bool started_ = false;
};

} // namespace engine::sdl
