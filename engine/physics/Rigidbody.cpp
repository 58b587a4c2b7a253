// Rigidbody settings: velocity and the kinematic switch.
#include "engine/physics/Rigidbody.h"

namespace engine {

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (!isKinematic_) {
        velocity_ = {velocity.x, velocity.y, 0};
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (kinematic) {
        velocity_ = {};
    }
}

} // namespace engine
