// HUD star slots: three images that show how many stars are banked or picked up in the level.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
}

namespace Travane {

class UIStarScript : public engine::Behaviour {
    ENGINE_COMPONENT(UIStarScript)
public:
    // Names of the three star images among the object's children, in slot order.
    static constexpr const char* STAR_IMAGE_NAMES[] = {"ImgStar1", "ImgStar2", "ImgStar3"};

    void Start() override;
    void Update() override;

private:
    std::vector<engine::Handle<engine::Image>> imgStars;
    engine::SpritePtr StarFalse;
    engine::SpritePtr StarTrue;
};

} // namespace Travane
