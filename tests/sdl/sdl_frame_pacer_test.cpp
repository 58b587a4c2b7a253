// The frame cap of the window: where vsync does not pace the presents, frames come no faster than the
// cap, a late frame does not make the next ones hurry, and working vsync is left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/backend/sdl/FramePacer.h"

using engine::sdl::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;
using std::chrono::microseconds;

namespace {

// Runs `frames` frames on a simulated clock: each frame works `work`, presents (the present itself
// blocking for `presentBlocks`), then waits as the pacer says. Returns the frames per second reached
// over the frames after the pacer's vsync probe.
double RunFrames(FramePacer& pacer, int frames, microseconds work, microseconds presentBlocks) {
    Clock::time_point now{};
    Clock::time_point measuredFrom{};
    int measured = 0;
    for (int i = 0; i < frames; ++i) {
        now += work;
        now += presentBlocks;
        now = pacer.AfterPresent(now);
        if (i == FramePacer::kProbeFrames + 5) {
            measuredFrom = now;
            measured = 0;
        } else {
            ++measured;
        }
    }
    return measured / duration<double>(now - measuredFrom).count();
}

struct CapCase {
    const char* what;
    int refreshHz;
    bool vsyncAsked;
    int fps;
    microseconds presentBlocks;
    double expectFps;
};

TEST(FramePacer, HoldsTheFrameRateToTheCap) {
    const std::vector<CapCase> cases = {
        {"no vsync: the display's refresh rate", 75, false, 0, microseconds(0), 75},
        {"no vsync, refresh unknown: 60 Hz", 0, false, 0, microseconds(0), 60},
        {"an asked rate wins over the refresh rate", 60, false, 30, microseconds(0), 30},
        {"vsync asked but presents return at once: capped", 60, true, 0, microseconds(50), 60},
        {"vsync that blocks: the display paces, no cap on top", 50, true, 0, microseconds(18000), 50},
        {"no cap asked: as fast as the frames go", 60, false, -1, microseconds(0), 500},
    };
    for (const CapCase& c : cases) {
        FramePacer pacer(c.refreshHz, c.vsyncAsked, c.fps);
        const double fps = RunFrames(pacer, 400, microseconds(2000), c.presentBlocks);
        EXPECT_NEAR(fps, c.expectFps, c.expectFps * 0.02) << c.what;
    }
}

TEST(FramePacer, ReportsWhetherVsyncPacesTheFrames) {
    FramePacer blocking(60, true, 0);
    RunFrames(blocking, 40, microseconds(1000), microseconds(16000));
    EXPECT_TRUE(blocking.VsyncBlocks());
    EXPECT_EQ(blocking.CapFps(), 0);

    FramePacer free(60, true, 0);
    EXPECT_TRUE(free.Probing());
    RunFrames(free, 40, microseconds(1000), microseconds(0));
    EXPECT_FALSE(free.Probing());
    EXPECT_FALSE(free.VsyncBlocks());
    EXPECT_EQ(free.CapFps(), 60);

    // Slow first frames (textures made, fonts opened) do not pass for vsync.
    FramePacer loading(60, true, 0);
    Clock::time_point now{};
    for (int i = 0; i < 40; ++i) {
        now = loading.AfterPresent(now +
                                   (i < 4 ? std::chrono::milliseconds(80) : std::chrono::milliseconds(1)));
    }
    EXPECT_FALSE(loading.VsyncBlocks());
    EXPECT_EQ(loading.CapFps(), 60);
}

TEST(FramePacer, ALateFrameDoesNotMakeTheNextOnesHurry) {
    FramePacer pacer(60, false, 0);
    Clock::time_point now{};
    for (int i = 0; i < 10; ++i) {
        now = pacer.AfterPresent(now + microseconds(1000));
    }
    now += std::chrono::milliseconds(500); // a stall: a long load
    now = pacer.AfterPresent(now);
    // The frames after the stall keep the period from where the stall ended.
    std::vector<Clock::time_point> starts;
    for (int i = 0; i < 5; ++i) {
        now = pacer.AfterPresent(now + microseconds(1000));
        starts.push_back(now);
    }
    for (size_t i = 1; i < starts.size(); ++i) {
        const double gap = duration<double>(starts[i] - starts[i - 1]).count();
        EXPECT_NEAR(gap, 1.0 / 60, 1e-4) << "frame " << i;
    }
}

TEST(FramePacer, AFrameALittleLateKeepsTheMeanRate) {
    // Frames that alternately take 10 and 22 ms (the second over the 16.7 ms period) still average 60.
    FramePacer pacer(60, false, 0);
    Clock::time_point now{};
    Clock::time_point from{};
    for (int i = 0; i < 121; ++i) {
        now = pacer.AfterPresent(now + microseconds(i % 2 == 0 ? 10000 : 22000));
        if (i == 0) {
            from = now;
        }
    }
    EXPECT_NEAR(120 / duration<double>(now - from).count(), 60, 1.0);
}

} // namespace
