// Base of the 2D colliders: trigger flag and enabled flag.
//
// Contract: like Collider, but a 2D collider meets only 2D colliders and reports only
// OnTriggerEnter2D. On an object with a Rigidbody it rides on that body.
#pragma once

#include "engine/physics/PhysicsComponent.h"

namespace engine {

class Collider2D : public PhysicsComponent {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

protected:
    explicit Collider2D(Shape kind) : PhysicsComponent(kind) {}
    Collider2D(const Collider2D&) = default;

private:
    bool isTrigger_ = false;
    bool enabled_ = true;
};

} // namespace engine
