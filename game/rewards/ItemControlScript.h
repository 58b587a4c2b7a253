// One cell of the collection grid: a skin's picture, dimmed until owned, framed while selected.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

class ItemControlScript : public engine::Behaviour {
    ENGINE_COMPONENT(ItemControlScript)
public:
    // Tint of a skin not owned; deliberately not the game state's UnownedItemColor (alpha 1).
    static constexpr engine::Color UNOWNED_CELL_COLOR{0.3f, 0.3f, 0.3f, 0.5f};

    engine::ObjectHandle ImgSelect;        // selection frame
    engine::Handle<engine::Image> ImgItem; // the skin's picture

    const GlobalDataScript::ItemPtr& ItemObj() const { return _itemObj; }

    void Init(GlobalDataScript::ItemPtr item);
    // Frame on the selected skin; full colour once owned.
    void UpdateItem();
    // Pointer-up on the cell: an owned skin becomes the selected one.
    void PointerUpSelectItem();

private:
    GlobalDataScript::ItemPtr _itemObj;
};

} // namespace Travane
