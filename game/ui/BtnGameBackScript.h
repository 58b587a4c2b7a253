// Back button of the reward scenes: returns to the game scene.
#pragma once

#include "engine/core/Object.h"

namespace Travane {

class BtnGameBackScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnGameBackScript)
public:
    void PointerUpUI();
};

} // namespace Travane
