// Rays in world space and the hits that ray casts report.
//
// Contract: plain values, no ownership. A RaycastHit's collider is valid for the current frame only
// (colliders go with their objects at the end of a frame); keep a handle to its object, not the pointer.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;

struct Ray {
    Vec3 origin;
    Vec3 direction; // any length but zero; ray casts use it normalised

    Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;         // where the ray enters the box, in world space
    float distance = 0; // from the ray's origin to `point`
};

} // namespace engine
