// Vibration toggle: switches the stored vibration choice between on and off and shows its icon.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace Travane {

class BtnSelectVibeScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnSelectVibeScript)
public:
    // Scene data: the icon image.
    engine::Handle<engine::Image> ImgVibe;

    void Start() override;
    void PointerUpUI();

private:
    void ShowIcon(const char* spritePath);
};

} // namespace Travane
