// Canvas placement over the screen and conversions between screen pixels and canvas points.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Canvas::Awake() {
    EventSystem::Of(gameObject().world());
    Fit();
}

// The world's event system keeps the list of canvases; before there is one, it finds them itself
// when it is made.
void Canvas::OnAttached() {
    if (auto* events = gameObject().world().FindSubsystem<EventSystem>()) {
        events->AddCanvas(*this);
    }
}

void Canvas::OnDetached() {
    if (auto* events = gameObject().world().FindSubsystem<EventSystem>()) {
        events->RemoveCanvas(*this);
    }
}

float Canvas::ScaleFactor() const {
    const Screen& s = gameObject().world().screen();
    return std::min(static_cast<float>(s.width) / kDesignWidth, static_cast<float>(s.height) / kDesignHeight);
}

void Canvas::Fit() {
    if (transform().Parent() != nullptr) {
        return; // a nested canvas follows its parent
    }
    const Screen& s = gameObject().world().screen();
    Vec3 centre{static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f, 0.0f};
    float k = ScaleFactor();
    if (!(transform().LocalPosition() == centre)) {
        transform().SetLocalPosition(centre);
    }
    if (!(transform().LocalScale() == Vec3{k, k, 1.0f})) {
        transform().SetLocalScale({k, k, 1.0f});
    }
}

Canvas* Canvas::Of(const GameObject& object) {
    return object.GetComponentInParent<Canvas>();
}

Vec2 Canvas::ScreenPointToLocalPoint(const Transform& rect, Vec2 screen) {
    Vec3 local = rect.InverseTransformPoint({screen.x, screen.y, 0.0f});
    return {local.x, local.y};
}

Vec2 Canvas::LocalPointToScreenPoint(const Transform& rect, Vec2 local) {
    Vec3 world = rect.TransformPoint({local.x, local.y, 0.0f});
    return {world.x, world.y};
}

} // namespace engine
