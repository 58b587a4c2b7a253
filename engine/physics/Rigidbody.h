// A velocity-driven body that moves its object in the X-Y plane.
//
// Contract: the Rigidbody keeps only settings; PhysicsWorld applies them on each fixed step (velocity
// before the step, position read back into the transform after it). The Z component of a velocity is
// dropped. A kinematic body holds still: switching to kinematic zeroes the velocity, velocities set
// while kinematic are ignored, and the body then moves only when its transform is written. It still
// meets triggers. Any setter may be called at any time, also from trigger callbacks.
#pragma once

#include "engine/physics/PhysicsComponent.h"

namespace engine {

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

class Rigidbody : public PhysicsComponent {
    ENGINE_COMPONENT(Rigidbody)

public:
    Rigidbody() : PhysicsComponent(Shape::Body) {}

    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 velocity);

    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);

    // Any continuous mode makes the body a Box2D bullet. Triggers are sensors, which Box2D's
    // continuous collision skips, so the mode has no effect on trigger contacts.
    CollisionDetectionMode CollisionDetection() const { return collisionDetection_; }
    void SetCollisionDetection(CollisionDetectionMode mode) { collisionDetection_ = mode; }

private:
    Vec3 velocity_{};
    bool isKinematic_ = false;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
};

} // namespace engine
