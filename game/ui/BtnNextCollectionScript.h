// Skins button: drops the level's pickups and opens the collection scene.
#pragma once

#include "engine/core/Object.h"

namespace Travane {

class BtnNextCollectionScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnNextCollectionScript)
public:
    void PointerUpUI();
};

} // namespace Travane
