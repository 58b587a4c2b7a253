// The collection grid: one cell per skin under the scroll view's content, and the preview of the selection.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Travane {

class ItemCollectionScrollViewScript : public engine::Behaviour {
    ENGINE_COMPONENT(ItemCollectionScrollViewScript)
public:
    engine::Handle<engine::RectTransform> RContent; // the cells are placed in it
    engine::TemplateRef ImgItemFramePrefab;         // one cell, carrying an ItemControlScript
    engine::Handle<engine::Image> ImgSelectItem;    // large preview of the selected skin
    std::vector<engine::ObjectHandle> ItemList;     // the cells, in item-list order
    std::string KeyName;                            // the selected key the grid last showed

    void Start() override;
    void Update() override;

private:
    int _ownedCount = 0; // owned skins when the grid was last drawn
    void ShowPreview(const std::string& iconFile);
};

} // namespace Travane
