// The failure panel's cause: names what ended the run in the player's language, marks the place on the
// board (the house, the exit point, the looping tile) and moves the panel so the mark stays in view.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/state/LanguageScript.h"
#include "game/vehicle/FailureRecord.h"

namespace engine {
class Text;
}

namespace Travane {

class FailedPanelScript : public engine::Behaviour {
    ENGINE_COMPONENT(FailedPanelScript)
public:
    // Scene data: the cause text on the panel and the mark, a canvas object outside the panel.
    engine::Handle<engine::Text> TxtCause;
    engine::ObjectHandle ImgMark;
    // Heights (canvas units, the panel's centre) the panel may take, tried in order; the first whose
    // rectangle keeps clear of the mark wins.
    std::vector<float> PanelHeights{-60.0f, 230.0f, -500.0f};

    // The text id that names `cause`; LOADING_MESSAGE is never one, so None has no text.
    static LanguageScript::eDISPLAY_NO CauseText(FailureCause cause);
    // The canvas point (origin at the centre) where `world` appears through the main camera, and the
    // side of one board tile there; false without a camera.
    static bool CanvasPoint(engine::Vec3 world, engine::Vec2& point, float& tile);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    int shownRun_ = -1;
    int soundedRun_ = 0;
    float pulse_ = 0.0f;
};

} // namespace Travane
