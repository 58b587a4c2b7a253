// Base of every drawn UI element (images, texts): colour, and whether the pointer can hit it.
//
// Contract. A graphic draws and takes hits only while its behaviour is enabled and its object is active
// in the hierarchy; `raycastTarget` false lets the pointer pass through it. Drawing order is hierarchy
// order under the canvas (later siblings on top), canvases by sortingOrder.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* Rect() const;
    // Drawn now: enabled, active, under a canvas, and not fully transparent.
    bool IsDrawn() const;

protected:
    Graphic() = default;
    Graphic(const Graphic& other) = default;
};

} // namespace engine
