// Box collider settings and its world bounds.
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

void BoxCollider::SetCenter(Vec3 center) {
    if (!(center_ == center)) {
        center_ = center;
        NotifyChanged();
    }
}

void BoxCollider::SetSize(Vec3 size) {
    if (!(size_ == size)) {
        size_ = size;
        NotifyChanged();
    }
}

Bounds BoxCollider::GetBounds() const {
    Mat4 m = transform().LocalToWorld();
    Mat4::Vec4 c = m.Transform({center_.x, center_.y, center_.z, 1});
    Vec3 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f};
    // Extent along each world axis of the oriented box.
    float extent[3];
    for (int row = 0; row < 3; ++row) {
        extent[row] = std::fabs(m.at(row, 0)) * half.x + std::fabs(m.at(row, 1)) * half.y +
                      std::fabs(m.at(row, 2)) * half.z;
    }
    return {{c.x, c.y, c.z}, {extent[0] * 2, extent[1] * 2, extent[2] * 2}};
}

} // namespace engine
