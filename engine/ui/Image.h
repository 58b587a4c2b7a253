// UI image: a sprite drawn into the element's rectangle, tinted, optionally filled only in part.
//
// Contract. With type Filled the image shows the fraction `fillAmount` (0 to 1, clamped) of the sprite,
// from the origin given by `fillMethod`. Without a sprite a plain rectangle of `color` is drawn.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Vertical;
    bool preserveAspect = false;

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
