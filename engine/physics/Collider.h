// Base of the 3D colliders: trigger flag, enabled flag, world bounds and the body they ride on.
//
// Contract: a collider keeps only settings; PhysicsWorld builds a Box2D fixture for it on the body of
// its object (one body per object). Contacts use the collider's footprint in the X-Y plane; its Z
// extent serves ray casts and bounds. 3D colliders meet only 3D colliders. Setters may be called at
// any time; shape changes reach the physics at the start of the next fixed step.
#pragma once

#include "engine/physics/PhysicsComponent.h"

namespace engine {

class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 size;

    Vec3 Extents() const { return size * 0.5f; }
    Vec3 Min() const { return center - Extents(); }
    Vec3 Max() const { return center + Extents(); }
};

class Collider : public PhysicsComponent {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // World-space box around the collider, from the current transform (enabled or not).
    virtual Bounds GetBounds() const = 0;
    // The Rigidbody on the collider's own object, or nullptr when the collider is static.
    Rigidbody* AttachedRigidbody() const;

protected:
    explicit Collider(Shape kind) : PhysicsComponent(kind) {}
    Collider(const Collider&) = default;

private:
    bool isTrigger_ = false;
    bool enabled_ = true;
};

} // namespace engine
