// UI graphics: the shared state of images and texts.
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const {
    return gameObject().GetComponent<RectTransform>();
}

bool Graphic::IsDrawn() const {
    return IsActiveAndEnabled() && color.a > 0.0f && Canvas::Of(gameObject()) != nullptr;
}

} // namespace engine
