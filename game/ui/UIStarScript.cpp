// HUD star slots: the first n images show a full star, the rest an empty one.
#include "game/ui/UIStarScript.h"

#include "engine/ui/Image.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

void UIStarScript::Start() {
    StarFalse = engine::Sprites::Load(GlobalDataScript::RESOURCE_SPRITE_STARFALSE);
    StarTrue = engine::Sprites::Load(GlobalDataScript::RESOURCE_SPRITE_STARTRUE);
    imgStars.clear();
    for (const char* name : STAR_IMAGE_NAMES) {
        engine::Transform* child = transform().Find(name);
        imgStars.emplace_back(child != nullptr ? child->gameObject().GetComponent<engine::Image>() : nullptr);
    }
}

void UIStarScript::Update() {
    const int n = GlobalDataScript::StarCount() + GlobalDataScript::TempStar();
    for (size_t i = 0; i < imgStars.size(); ++i) {
        if (engine::Image* img = imgStars[i].Get()) {
            img->sprite = static_cast<int>(i) < n ? StarTrue : StarFalse;
        }
    }
}

} // namespace Travane
