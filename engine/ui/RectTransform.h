// The layout rectangle of a UI element: its size and pivot in design units.
//
// Contract. The element's position is its transform's local position (the pivot's place in the
// parent's rectangle, origin at the parent's centre); the rectangle extends `size` around the pivot.
// Scale and rotation come from the transform. An element without a RectTransform has no area.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    // Position of the pivot in the parent, design units (the transform's local x and y).
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 SizeDelta() const { return size; }
    void SetSizeDelta(Vec2 s) { size = s; }

    // The rectangle in local coordinates: lower-left corner and size.
    Vec2 LocalMin() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    // True when the screen point lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;
    // The rectangle's four corners in screen pixels: lower left, upper left, upper right, lower right.
    void ScreenCorners(Vec2 out[4]) const;
    Vec2 ScreenCenter() const;
};

} // namespace engine
