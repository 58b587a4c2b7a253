// Pointer latching per frame.
#include "engine/core/Input.h"

namespace engine {

void Input::QueuePointer(bool down, Vec2 position) {
    queue_.push_back({down, position});
}

void Input::BeginFrame() {
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    while (!queue_.empty()) {
        Event e = queue_.front();
        if (e.down != held_) {
            // Apply one button change per frame; later events wait for the next frame.
            queue_.pop_front();
            position_ = e.position;
            held_ = e.down;
            (e.down ? pressedThisFrame_ : releasedThisFrame_) = true;
            break;
        }
        queue_.pop_front();
        position_ = e.position;
    }
}

} // namespace engine
