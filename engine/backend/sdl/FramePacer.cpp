// Frame pacing: a deadline one period after the last, re-anchored when a frame runs late.
#include "engine/backend/sdl/FramePacer.h"

#include <algorithm>

namespace engine::sdl {

FramePacer::FramePacer(int refreshHz, bool vsyncAsked, int fps)
    : refreshHz_(refreshHz > 0 ? refreshHz : kDefaultRefreshHz), fps_(fps), explicitCap_(fps > 0),
      vsyncBlocks_(vsyncAsked), probing_(vsyncAsked && fps == 0) {}

int FramePacer::CapFps() const {
    if (fps_ < 0) {
        return 0;
    }
    if (explicitCap_) {
        return fps_;
    }
    return vsyncBlocks_ ? 0 : refreshHz_;
}

FramePacer::Clock::time_point FramePacer::AfterPresent(Clock::time_point now) {
    if (probing_) {
        // Presents that wait for the display come about one refresh period apart; ones that do not come
        // as fast as the frames are made. The median interval tells them apart; a slow first frame or
        // two (loading) does not move it.
        if (probed_ > 0) {
            intervals_[static_cast<size_t>(probed_ - 1)] =
                std::chrono::duration<double>(now - lastPresent_).count();
        }
        lastPresent_ = now;
        if (++probed_ > kProbeFrames) {
            std::nth_element(intervals_.begin(), intervals_.begin() + kProbeFrames / 2, intervals_.end());
            const double median = intervals_[kProbeFrames / 2];
            vsyncBlocks_ = median > 0.75 / refreshHz_;
            probing_ = false;
        } else {
            return now; // while probing, frames run unpaced so that the measure is the present's own
        }
    }
    const int cap = CapFps();
    if (cap <= 0) {
        return now;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
    if (!started_) {
        started_ = true;
        release_ = now;
        return now;
    }
    Clock::time_point target = release_ + period;
    if (now - target > period) {
        // More than a period late (a long load, a stall): count from now instead of hurrying frames
        // out to catch up. A frame a little late keeps the schedule, so the mean rate stays the cap.
        target = now;
    }
    release_ = target;
    return target > now ? target : now;
}

} // namespace engine::sdl
