// A 2D box collider: offset and size in the object's local X-Y units, scaled and turned by its transform.
//
// Contract: see Collider2D.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)

public:
    BoxCollider2D() : Collider2D(Shape::Box2D) {}

    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);

private:
    Vec2 offset_{0, 0};
    Vec2 size_{1, 1};
};

} // namespace engine
