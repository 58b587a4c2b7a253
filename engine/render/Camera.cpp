// Camera lookup, view and projection matrices, and point conversions.
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
// Converts between world points and screen pixels by way of view space and normalised coordinates
// from -1 to 1, reading the transform and the screen size on each call instead of caching them.
// Perspective rays come from two unprojected points. This constant keeps the perspective divide
// away from zero.
constexpr float kMinDepth = 1e-6f;
}

Camera* Camera::Main() {
    return Main(World::Current());
}

Camera* Camera::Main(const World& world) {
    // Asked every frame by the drawer and the puzzle scripts: a walk that builds no lists.
    Camera* found = nullptr;
    world.FindObject([&found](const GameObject& o) {
        if (!o.CompareTag(kMainCameraTag) || !o.ActiveInHierarchy()) {
            return false;
        }
        o.ForEachComponent<Camera>([&found](Camera& c) {
            if (found == nullptr && c.IsActiveAndEnabled()) {
                found = &c;
            }
        });
        // True only once a usable camera was found, so a tagged object whose cameras are all
        // disabled does not count as a match.
        return found != nullptr;
    });
    return found;
}

float Camera::PixelWidth() const {
    return static_cast<float>(gameObject().world().screen().width);
}
float Camera::PixelHeight() const {
    return static_cast<float>(gameObject().world().screen().height);
}

float Camera::Aspect() const {
    float h = PixelHeight();
    // A screen of zero height gives a square aspect instead of a division by zero.
    return h > 0 ? PixelWidth() / h : 1.0f;
}

float Camera::TanHalfFov() const {
    return std::tan(fieldOfView * kDeg2Rad * 0.5f);
}

Vec3 Camera::Forward() const {
    return transform().Rotation() * Vec3{0, 0, 1};
}

Mat4 Camera::ViewMatrix() const {
    return Mat4::TRS(transform().Position(), transform().Rotation(), {1, 1, 1}).Inverse();
}

Mat4 Camera::ProjectionMatrix() const {
    if (!orthographic) {
        return Mat4::Perspective(fieldOfView, Aspect(), nearClip, farClip);
    }
    Mat4 m;
    float halfH = orthographicSize;
    float halfW = orthographicSize * Aspect();
    m.at(0, 0) = 1.0f / halfW;
    m.at(1, 1) = 1.0f / halfH;
    // Scale and offset together map the near plane to -1 and the far plane to 1: with planes at 1
    // and 3 the scale is 1 and the offset -2.
    m.at(2, 2) = 2.0f / (farClip - nearClip);
    m.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return m;
}

// The conversions work on view-space coordinates directly instead of inverting the matrices, so that a
// round trip through the screen returns the world point to float precision.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = transform().Rotation().Inverse() * (world - transform().Position());
    float ndcX = 0;
    float ndcY = 0;
    if (orthographic) {
        ndcX = v.x / (orthographicSize * Aspect());
        ndcY = v.y / orthographicSize;
    } else {
        // copysign keeps a point just behind the camera on its own side; the depth returned below
        // is still the unclamped one.
        float z = std::fabs(v.z) < kMinDepth ? std::copysign(kMinDepth, v.z) : v.z;
        float t = TanHalfFov();
        ndcX = v.x / (z * t * Aspect());
        ndcY = v.y / (z * t);
    }
    return {(ndcX + 1.0f) * 0.5f * PixelWidth(), (ndcY + 1.0f) * 0.5f * PixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float w = PixelWidth();
    float h = PixelHeight();
    // Pixel 600 of 800 becomes 0.5; a screen without width falls back to the centre.
    float ndcX = w > 0 ? screen.x / w * 2.0f - 1.0f : 0.0f;
    float ndcY = h > 0 ? screen.y / h * 2.0f - 1.0f : 0.0f;
    Vec3 v;
    if (orthographic) {
        v = {ndcX * orthographicSize * Aspect(), ndcY * orthographicSize, screen.z};
    } else {
        float t = TanHalfFov();
        // Multiplying by depth undoes the divide in WorldToScreenPoint, so at depth 0 every pixel
        // lands on the camera position.
        v = {ndcX * screen.z * t * Aspect(), ndcY * screen.z * t, screen.z};
    }
    return transform().Position() + transform().Rotation() * v;
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    if (orthographic) {
        return {origin, Forward()};
    }
    // A second point one unit deeper under the same pixel gives the direction, which works even
    // with a near plane of 0.
    Vec3 far = ScreenToWorldPoint({screen.x, screen.y, nearClip + 1.0f});
    return {origin, (far - origin).Normalized()};
}

} // namespace engine
