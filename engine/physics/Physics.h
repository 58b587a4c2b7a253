// Ray casts for game code, acting on the current world; includes every physics component header.
//
// Contract: the functions read the colliders of World::Current() as they are now (transforms
// included, no step needed); they keep nothing. With no physics in the world they hit nothing.
#pragma once

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ray.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace Physics {

constexpr int kDefaultRaycastLayers = ~(1 << Layer::IgnoreRaycast);

// The nearest enabled BoxCollider of an active object on a layer in `layerMask` (triggers
// included) that the ray enters within `maxDistance`. A box containing the origin is not hit.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
             int layerMask = kDefaultRaycastLayers);
// Every such hit, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY,
                                   int layerMask = kDefaultRaycastLayers);

} // namespace Physics
} // namespace engine
