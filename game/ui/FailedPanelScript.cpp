// The failure panel's cause text, the mark on the board and the panel's place beside it.
#include "game/ui/FailedPanelScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

namespace {

// Shows where and why a run failed. Refresh does the main work: it writes the cause, plays the
// failure sound, projects the failing place onto the canvas for the mark and picks a panel height
// clear of it. It runs when the panel is enabled and again when Update sees a new run number in
// the failure record; on other frames Update only pulses a visible mark. Two run numbers are kept
// apart, so the same failure can be drawn again without sounding again.
constexpr float kMarkTiles = 1.6f;  // the mark's side, in board tiles
constexpr float kPulseSpeed = 5.0f; // radians per second of the mark's breathing

} // namespace

LanguageScript::eDISPLAY_NO FailedPanelScript::CauseText(FailureCause cause) {
    switch (cause) {
    case FailureCause::CrashedIntoHouse:
        return LanguageScript::eDISPLAY_NO::FAILED_CRASH;
    case FailureCause::LeftRoad:
        return LanguageScript::eDISPLAY_NO::FAILED_OFF_ROAD;
    case FailureCause::LoopedTile:
        return LanguageScript::eDISPLAY_NO::FAILED_LOOP;
    case FailureCause::None:
        break;
    }
    // Refresh never gets here for None, because it tests for None first and writes an empty
    // string.
    return LanguageScript::eDISPLAY_NO::LOADING_MESSAGE;
}

bool FailedPanelScript::CanvasPoint(engine::Vec3 world, engine::Vec2& point, float& tile) {
    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        return false;
    }
    const engine::Vec3 at = camera->WorldToScreenPoint(world);
    // A second point one world unit along x is projected too, so the horizontal gap between the
    // two gives the tile's size on screen.
    const engine::Vec3 side = camera->WorldToScreenPoint(world + engine::Vec3{1.0f, 0.0f, 0.0f});
    // A depth of zero or less means the place is not in front of the camera, so its x and y would
    // be meaningless.
    if (at.z <= 0.0f) {
        return false;
    }
    point = {at.x - engine::Canvas::kDesignWidth * 0.5f, at.y - engine::Canvas::kDesignHeight * 0.5f};
    tile = std::fabs(side.x - at.x);
    return true;
}

void FailedPanelScript::OnEnable() {
    shownRun_ = -1;
    Refresh();
}

void FailedPanelScript::OnDisable() {
    // The mark lies outside the panel, so hiding the panel does not hide it.
    if (engine::GameObject* mark = ImgMark.Get()) {
        mark->SetActive(false);
    }
}

void FailedPanelScript::Update() {
    if (FailureReport::Last().run != shownRun_) {
        Refresh();
    }
    engine::GameObject* mark = ImgMark.Get();
    if (mark == nullptr || !mark->ActiveSelf()) {
        return;
    }
    pulse_ += gameObject().world().time().deltaTime * kPulseSpeed;
    // The scale swings between 0.88 and 1.12, one full cycle taking about 1.26 seconds.
    const float s = 1.0f + 0.12f * std::sin(pulse_);
    mark->transform().SetLocalScale({s, s, 1.0f});
}

void FailedPanelScript::Refresh() {
    const FailureRecord& record = FailureReport::Last();
    shownRun_ = record.run;
    // The failure sound, once for each failure the panel shows.
    if (record.cause != FailureCause::None && record.run != soundedRun_ &&
        GlobalDataScript::GameMode() == GlobalDataScript::E_GAME_MODE::FAILED) {
        // Recorded even when there is no audio source, so the failure counts as sounded either
        // way.
        soundedRun_ = record.run;
        if (auto* sound = GetComponent<engine::AudioSource>()) {
            sound->Play();
        }
    }
    if (engine::Text* text = TxtCause.Get()) {
        text->SetText(record.cause == FailureCause::None ? std::string()
                                                         : LanguageScript::GetStr(CauseText(record.cause)));
    }
    engine::GameObject* mark = ImgMark.Get();
    engine::Vec2 point{};
    float tile = 0.0f;
    const bool marked = record.cause != FailureCause::None && CanvasPoint(record.where, point, tile);
    if (mark != nullptr) {
        mark->SetActive(marked);
        if (marked) {
            mark->transform().SetLocalPosition({point.x, point.y, 0.0f});
            if (auto* rect = mark->GetComponent<engine::RectTransform>()) {
                // The floor of 90 keeps the mark readable on a distant board: a tile of 50 would
                // give 80 and becomes 90, a tile of 100 gives 160.
                const float side = std::max(90.0f, tile * kMarkTiles);
                rect->size = {side, side};
            }
        }
    }
    // The panel takes the first height that leaves the mark in view.
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr || PanelHeights.empty()) {
        return;
    }
    float chosen = PanelHeights.front();
    if (marked) {
        // Half the panel's height plus half the mark's side: at this vertical distance between
        // centres the two just touch. With a panel 400 high and a mark of 160 the reach is 280, so
        // a mark at y 100 rules out -60 and 230 and the panel goes to -500. If no height fits, the
        // first one stays.
        const float reach = rect->size.y * 0.5f + std::max(90.0f, tile * kMarkTiles) * 0.5f;
        for (float y : PanelHeights) {
            if (std::fabs(point.y - y) >= reach) {
                chosen = y;
                break;
            }
        }
    }
    const engine::Vec3 p = transform().LocalPosition();
    transform().SetLocalPosition({p.x, chosen, p.z});
}

} // namespace Travane
