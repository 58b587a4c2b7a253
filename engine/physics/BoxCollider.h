// A box collider: centre and size in the object's local units, scaled and turned by its transform.
//
// Contract: see Collider. Contacts use the box's X-Y rectangle turned by the transform's Euler Z
// (rotations about X and Y are ignored by contacts); ray casts and bounds use the full oriented box.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)

public:
    BoxCollider() : Collider(Shape::Box) {}

    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);

    Bounds GetBounds() const override;

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

} // namespace engine
