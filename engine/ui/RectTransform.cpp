// Layout rectangles: position, hit test and screen corners.
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {

Vec2 RectTransform::AnchoredPosition() const {
    Vec3 p = transform().LocalPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    // Keeps the local z, since a layout position carries only x and y.
    transform().SetLocalPosition({p.x, p.y, transform().LocalPosition().z});
}

// Tests in local space, where the rectangle is axis-aligned. Edges count as inside: size 100 with
// pivot 0.5 accepts -50 to 50.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local = Canvas::ScreenPointToLocalPoint(transform(), screen);
    Vec2 min = LocalMin();
    return local.x >= min.x && local.y >= min.y && local.x <= min.x + size.x && local.y <= min.y + size.y;
}

// Corners are mapped one by one because rotation can tilt the rectangle on screen. `out` must have
// room for four.
void RectTransform::ScreenCorners(Vec2 out[4]) const {
    Vec2 min = LocalMin();
    out[0] = Canvas::LocalPointToScreenPoint(transform(), min);
    out[1] = Canvas::LocalPointToScreenPoint(transform(), {min.x, min.y + size.y});
    out[2] = Canvas::LocalPointToScreenPoint(transform(), {min.x + size.x, min.y + size.y});
    out[3] = Canvas::LocalPointToScreenPoint(transform(), {min.x + size.x, min.y});
}

Vec2 RectTransform::ScreenCenter() const {
    Vec2 min = LocalMin();
    // The middle of the rectangle, not the pivot: size 100 with pivot 0 gives local (50, 50).
    return Canvas::LocalPointToScreenPoint(transform(), {min.x + size.x * 0.5f, min.y + size.y * 0.5f});
}

} // namespace engine
