// One cell of the collection grid.
#include "game/rewards/ItemControlScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "game/rewards/RewardUtil.h"

namespace Travane {

using GD = GlobalDataScript;

// Ties one skin to a cell's picture and frame. Init must come first: it stores the skin and paints
// it dim, and UpdateItem then lifts the colour if the skin is owned. A press only writes the
// shared selection; the frame moves when the scroll view notices the new key and calls UpdateItem
// on its cells.
void ItemControlScript::Init(GlobalDataScript::ItemPtr item) {
    _itemObj = std::move(item);
    if (engine::Image* image = ImgItem.Get()) {
        if (_itemObj) {
            image->sprite = engine::Sprites::Load(_itemObj->IconFile());
        }
        image->color = UNOWNED_CELL_COLOR;
    }
    rewards::SetShown(ImgSelect, false);
}

void ItemControlScript::UpdateItem() {
    if (!_itemObj) {
        return;
    }
    rewards::SetShown(ImgSelect, _itemObj->KeyName() == GD::SelectItemKeyName());
    // This only brightens; the dim colour comes from Init alone.
    if (_itemObj->GetFlg() != ItemObjScript::GET_FLG_FALSE) {
        if (engine::Image* image = ImgItem.Get()) {
            image->color = engine::Color::White();
        }
    }
}

void ItemControlScript::PointerUpSelectItem() {
    if (!_itemObj || _itemObj->GetFlg() == ItemObjScript::GET_FLG_FALSE) {
        return;
    }
    if (auto* audio = GetComponent<engine::AudioSource>()) {
        audio->Play();
    }
    GD::SetSelectItemKeyName(_itemObj->KeyName());
}

} // namespace Travane
