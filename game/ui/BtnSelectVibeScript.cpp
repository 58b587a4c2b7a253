// Vibration toggle: hidden while no choice is offered (flag 0); the choice is only stored.
#include "game/ui/BtnSelectVibeScript.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

using GD = GlobalDataScript;

// The stored flag drives everything here: Start picks the icon from it or hides the object, and a
// press flips it and changes the icon in the same step.
void BtnSelectVibeScript::Start() {
    const int flag = GD::VibeSelectFlg();
    if (flag == GD::VIBE_SELECT_FLG_NULL) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // A value that is neither on nor off leaves the button visible with the image it already has.
    if (flag == GD::VIBE_SELECT_FLG_ON) {
        ShowIcon(GD::RESOURCE_SPRITE_VIBE_ON);
    } else if (flag == GD::VIBE_SELECT_FLG_OFF) {
        ShowIcon(GD::RESOURCE_SPRITE_VIBE_OFF);
    }
}

void BtnSelectVibeScript::PointerUpUI() {
    const int flag = GD::VibeSelectFlg();
    // VIBE_SELECT_FLG_NULL matches neither branch, so a press cannot turn a choice that is not
    // offered into a stored one.
    if (flag == GD::VIBE_SELECT_FLG_OFF) {
        ShowIcon(GD::RESOURCE_SPRITE_VIBE_ON);
        GD::SetVibeSelectFlg(GD::VIBE_SELECT_FLG_ON);
    } else if (flag == GD::VIBE_SELECT_FLG_ON) {
        ShowIcon(GD::RESOURCE_SPRITE_VIBE_OFF);
        GD::SetVibeSelectFlg(GD::VIBE_SELECT_FLG_OFF);
    }
}

void BtnSelectVibeScript::ShowIcon(const char* spritePath) {
    if (engine::Image* img = ImgVibe.Get()) {
        img->sprite = engine::Sprites::Load(spritePath);
    }
}

} // namespace Travane
