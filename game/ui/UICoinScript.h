// HUD coin counter: shows the banked coins plus the level's coins, or an override while coins fly in.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Travane {

class UICoinScript : public engine::Behaviour {
    ENGINE_COMPONENT(UICoinScript)
private:
    engine::Handle<engine::Text> txt;

public:
    // While not 0 the label shows this figure instead of the game state (0 means "no override").
    int TmpNum = 0;

    void Start() override;
    void Update() override;
};

} // namespace Travane
