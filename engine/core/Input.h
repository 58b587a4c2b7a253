// Primary pointer state as the frame loop sees it: pressed, held and released this frame, position.
//
// Back ends queue raw pointer events at any time; the frame loop latches them once per frame
// (step 4), taking queued events up to the first change of the button so that a press and a
// release queued together are seen in two frames, never lost.
#pragma once

#include <deque>

#include "engine/core/Math.h"

namespace engine {

class Input {
public:
    // Raw events from a back end; positions in screen pixels, origin bottom left, Y up.
    void QueuePointer(bool down, Vec2 position);
    // Latches the state for a new frame (called by the frame loop).
    void BeginFrame();

    bool GetMouseButtonDown(int button = 0) const { return button == 0 && pressedThisFrame_; }
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && releasedThisFrame_; }
    Vec2 PointerPosition() const { return position_; }

private:
    struct Event {
        bool down;
        Vec2 position;
    };
    std::deque<Event> queue_;
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    Vec2 position_{};
};

// The screen in pixels (the window's drawable area, or the headless size).
struct Screen {
    int width = 1080;
    int height = 1920;
};

} // namespace engine
