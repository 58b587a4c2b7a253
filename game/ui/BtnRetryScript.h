// Retry button: drops the level's pickups and loads the same level again.
#pragma once

#include "engine/core/Object.h"

namespace Travane {

class BtnRetryScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnRetryScript)
public:
    void PointerUpUI();
};

} // namespace Travane
