// The UI canvas: a screen-space overlay of 1080 x 1920 design units scaled to the screen.
//
// Contract. A Canvas sits on the root object of a UI tree. Its transform is kept so that world
// positions under it are screen pixels (origin bottom left, Y up): the canvas object stands at the
// screen centre, scaled by the fit factor that keeps the design aspect ratio. Children therefore use
// design units in their local positions, with the parent's centre as origin. The event system refreshes
// the placement when the screen changes; Fit() does it at once. Canvases with a higher sortingOrder are
// drawn, and hit, above lower ones.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas : public Behaviour {
    ENGINE_COMPONENT(Canvas)
public:
    static constexpr float kDesignWidth = 1080.0f;
    static constexpr float kDesignHeight = 1920.0f;

    int sortingOrder = 0;

    void Awake() override;
    void OnAttached() override;
    void OnDetached() override;
    // Places the canvas over the current screen (position and scale).
    void Fit();
    // Design units to pixels.
    float ScaleFactor() const;
    // The canvas on `object` or its nearest ancestor.
    static Canvas* Of(const GameObject& object);

    // The screen point in the local coordinates of `rect` (design units, origin at its centre).
    static Vec2 ScreenPointToLocalPoint(const Transform& rect, Vec2 screen);
    // The local point in screen pixels.
    static Vec2 LocalPointToScreenPoint(const Transform& rect, Vec2 local);
};

} // namespace engine
