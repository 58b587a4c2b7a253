// Cameras: where the world is seen from, and the conversions between world points, screen pixels and rays.
//
// Contract. A Camera looks along its object's local +Z with local +Y up; at rotation 0 it sits at negative
// Z looking toward +Z, world X to the right of the screen and Y up. Only the object's world position and
// rotation count (its scale is ignored). The viewport is the whole screen of the camera's world
// (world.screen()), in pixels with the origin at the bottom left and Y up; the aspect ratio follows it.
// Screen points carry a third component: the depth along the view direction, in world units, in front of
// the camera. The state is read by the drawer; nothing here draws.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Ray.h"

namespace engine {

class Camera : public Behaviour {
    ENGINE_COMPONENT(Camera)
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60.0f; // vertical, degrees (perspective)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units (orthographic)
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f; // drawing order among cameras, lower first

    // The first active and enabled camera on an object tagged "MainCamera" in the current world.
    static Camera* Main();
    static Camera* Main(const World& world);

    float PixelWidth() const;
    float PixelHeight() const;
    float Aspect() const;

    // World to view space (view +Z forward), and view to clip space (depth mapped to [-1, 1]).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // `screen.z` is the depth in front of the camera at which the point lies.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane through the screen point, direction normalised.
    Ray ScreenPointToRay(Vec3 screen) const;

    Vec3 Forward() const;

private:
    float TanHalfFov() const;
};

} // namespace engine
