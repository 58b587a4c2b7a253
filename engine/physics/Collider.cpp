// Collider flags and the attached body.
#include "engine/physics/Collider.h"

#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::SetEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        NotifyChanged();
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetComponent<Rigidbody>();
}

} // namespace engine
