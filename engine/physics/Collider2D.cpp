// 2D collider flags.
#include "engine/physics/Collider2D.h"

namespace engine {

void Collider2D::SetEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        NotifyChanged();
    }
}

} // namespace engine
