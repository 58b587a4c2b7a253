// The collection grid: builds the cells once and redraws them when the selected skin changes.
#include "game/rewards/ItemCollectionScrollViewScript.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "game/rewards/GridLayoutScript.h"
#include "game/rewards/ItemControlScript.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

using GD = GlobalDataScript;

namespace {

int OwnedCount() {
    int n = 0;
    for (const GD::ItemPtr& item : GD::ItemObjList()) {
        n += item->GetFlg() != ItemObjScript::GET_FLG_FALSE ? 1 : 0;
    }
    return n;
}

} // namespace

void ItemCollectionScrollViewScript::Start() {
    KeyName = GD::SelectItemKeyName();
    _ownedCount = OwnedCount();
    engine::World& world = gameObject().world();
    engine::RectTransform* content = RContent.Get();
    if (!ImgItemFramePrefab || content == nullptr) {
        engine::log::Error(
            "ItemCollectionScrollViewScript: no cell template or content area; the grid stays empty");
        return;
    }
    for (const GD::ItemPtr& item : GD::ItemObjList()) {
        engine::GameObject* cell = world.Instantiate(ImgItemFramePrefab, &content->transform());
        if (cell == nullptr) {
            continue;
        }
        // Each cell is named after its skin so that tools and tests can address it.
        cell->SetName(cell->Name() + "_" + item->KeyName());
        if (auto* control = cell->GetComponent<ItemControlScript>()) {
            control->Init(item);
            control->UpdateItem();
        }
        ItemList.emplace_back(cell);
        if (item->KeyName() == GD::SelectItemKeyName()) {
            ShowPreview(item->IconFile());
        }
    }
    // The cells take their places now, so that the screen's first drawn frame shows the grid.
    if (auto* grid = content->gameObject().GetComponent<GridLayoutScript>()) {
        grid->Layout();
    }
}

void ItemCollectionScrollViewScript::Update() {
    // Redraw when the selection moves, and also when a skin becomes owned without the selection moving
    // (a gacha roll over the last unowned skin ends on the key its cursor already selected).
    const std::string& selected = GD::SelectItemKeyName();
    const int owned = OwnedCount();
    if (selected == KeyName && owned == _ownedCount) {
        return;
    }
    KeyName = selected;
    _ownedCount = owned;
    for (const engine::ObjectHandle& handle : ItemList) {
        engine::GameObject* cell = handle.Get();
        auto* control = cell != nullptr ? cell->GetComponent<ItemControlScript>() : nullptr;
        if (control == nullptr) {
            continue;
        }
        control->UpdateItem();
        if (control->ItemObj() && control->ItemObj()->KeyName() == selected) {
            ShowPreview(control->ItemObj()->IconFile());
        }
    }
}

void ItemCollectionScrollViewScript::ShowPreview(const std::string& iconFile) {
    if (engine::Image* image = ImgSelectItem.Get()) {
        image->sprite = engine::Sprites::Load(iconFile);
    }
}

} // namespace Travane
