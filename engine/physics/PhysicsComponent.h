// Base of the components that the physics world keeps bodies for (rigid bodies and colliders).
//
// Contract: a PhysicsComponent registers with its world's PhysicsWorld when it joins an object and
// unregisters when it leaves. Setters that change a body's shape or type call NotifyChanged; the
// physics world applies the change at the start of its next step, never at once. A copy (deep copy of
// an object) carries the settings only and registers afresh when it is attached.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace engine {

class PhysicsWorld;

class PhysicsComponent : public Component {
public:
    // Which of the engine's physics components this is (the physics world tells them apart by it).
    enum class Shape : uint8_t { Body, Box, Box2D };
    Shape Kind() const { return kind_; }

    void OnAttached() override;
    void OnDetached() override;

protected:
    explicit PhysicsComponent(Shape kind) : Component(Role::Physics), kind_(kind) {}
    PhysicsComponent(const PhysicsComponent& other) : Component(other), kind_(other.kind_) {}

    // The body or its fixtures must be rebuilt before the next step.
    void NotifyChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    Shape kind_;
    uint64_t serial_ = 0; // set by PhysicsWorld on registration; orders colliders within an object
};

} // namespace engine
