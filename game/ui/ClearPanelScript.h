// The clear panel's own additions: the jingle each time a clear shows it, and the progress gauge, a
// bar that follows the percentage the panel counts up.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Travane {

class ClearPanelScript : public engine::Behaviour {
    ENGINE_COMPONENT(ClearPanelScript)
public:
    // Scene data: the counting percentage and the gauge's fill (an image of type Filled).
    engine::Handle<engine::Text> TxtProgress;
    engine::Handle<engine::Image> ImgGaugeFill;

    // The fill of the gauge for the percentage `text` shows (0 for a text that is not a number).
    static float FillFor(const std::string& text);

    void OnEnable() override;
    void Update() override;
};

} // namespace Travane
