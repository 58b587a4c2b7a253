// Ray casts on the current world.
#include "engine/physics/Physics.h"

namespace engine::Physics {

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    const PhysicsWorld* physics = World::Current().FindSubsystem<PhysicsWorld>();
    // hit is written only when this returns true; on a miss, or with no physics world, it keeps
    // its old contents.
    return physics != nullptr && physics->Raycast(ray, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    const PhysicsWorld* physics = World::Current().FindSubsystem<PhysicsWorld>();
    // Hits at equal distance stay in object id order, because the sort is stable.
    return physics != nullptr ? physics->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

} // namespace engine::Physics
