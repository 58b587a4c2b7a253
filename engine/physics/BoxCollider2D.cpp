// 2D box collider settings.
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetOffset(Vec2 offset) {
    // An equal value stops here, because a notification makes the next step rebuild all of the
    // object's fixtures.
    if (!(offset_ == offset)) {
        offset_ = offset;
        NotifyChanged();
    }
}

void BoxCollider2D::SetSize(Vec2 size) {
    if (!(size_ == size)) {
        size_ = size;
        NotifyChanged();
    }
}

} // namespace engine
