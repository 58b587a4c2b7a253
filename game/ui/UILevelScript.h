// HUD level label: shows the number of the level being played.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Travane {

class UILevelScript : public engine::Behaviour {
    ENGINE_COMPONENT(UILevelScript)
public:
    void Start() override;
    void Update() override;

private:
    engine::Handle<engine::Text> txt;
};

} // namespace Travane
