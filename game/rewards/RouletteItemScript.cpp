// One slot of the star roulette.
#include "game/rewards/RouletteItemScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "game/rewards/RewardUtil.h"

namespace Travane {

using GD = GlobalDataScript;

// Holds one prize of the wheel, shows it and pays it out. Init has to run before the count, the
// icon or OpenItem mean anything, and whether ItemObj is set decides between skin and coins
// everywhere.
void RouletteItemScript::Start() {
    rewards::SetShown(ImgFrame, false);
}

void RouletteItemScript::Init(GlobalDataScript::ItemPtr item, int num) {
    // Assigned before the icon is loaded, since GetIconFile chooses by ItemObj.
    ItemObj = std::move(item);
    Num = num;
    rewards::SetText(TxtNum, "x" + std::to_string(num));
    if (engine::Image* image = ImgItem.Get()) {
        image->sprite = engine::Sprites::Load(GetIconFile());
    }
}

void RouletteItemScript::SelectItem() {
    rewards::SetShown(ImgFrame, true);
    if (auto* audio = GetComponent<engine::AudioSource>()) {
        audio->Play();
    }
}

void RouletteItemScript::NoSelectItem() {
    rewards::SetShown(ImgFrame, false);
}

void RouletteItemScript::OpenItem() {
    // For a skin Num is not paid; it only feeds the "x1" label and the count.
    if (ItemObj) {
        ItemObj->OpenItem();
    } else {
        GD::SetCoinCount(GD::CoinCount() + Num);
    }
}

std::string RouletteItemScript::GetIconFile() const {
    return ItemObj ? ItemObj->IconFile() : std::string(GD::RESOURCE_SPRITE_ROULETTE_COIN);
}

} // namespace Travane
