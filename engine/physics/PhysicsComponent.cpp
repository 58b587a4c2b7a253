// Registration of physics components with their world's PhysicsWorld.
#include "engine/physics/PhysicsComponent.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void PhysicsComponent::OnAttached() {
    physics_ = &gameObject().world().Subsystem_<PhysicsWorld>();
    physics_->Register(*this);
}

void PhysicsComponent::OnDetached() {
    // Already null when the whole object was removed: OnObjectRemoved erased its record and
    // cleared this pointer first.
    if (physics_ != nullptr) {
        physics_->Unregister(*this);
        physics_ = nullptr;
    }
}

void PhysicsComponent::NotifyChanged() {
    // While unattached, a new setting just waits: Register marks the record dirty anyway.
    if (physics_ != nullptr) {
        physics_->MarkChanged(*this);
    }
}

} // namespace engine
