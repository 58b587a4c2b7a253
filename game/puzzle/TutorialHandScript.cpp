// The tutorial hand's drag and the pointer at Play.
#include "game/puzzle/TutorialHandScript.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PlayerScript.h"

namespace Travane {

namespace {

// Animates the two pointing fingers of the level-1 tutorial from the state other scripts keep.
// While the tutorial object is active and the finger image is enabled, Update drags the hand from
// the piece button to that object and sets the arrow between them. Once the object is inactive,
// the hand goes home and the second finger bobs beside Play. Both phases require Running(), so
// leaving NO_START ends them. World and screen positions are converted to canvas coordinates
// first.
constexpr float kBobHeight = 26.0f; // canvas units the Play pointer bobs
constexpr float kBobSpeed = 7.0f;

// The canvas point of a canvas object's centre.
bool CentreOf(engine::World& w, const char* name, engine::Vec2& out) {
    // On failure `out` is left untouched, so callers may read it only after a true result; Update
    // ensures this by making the call the last term of its conditions.
    engine::GameObject* o = w.Find(name);
    engine::GameObject* canvas = w.Find("Canvas");
    const auto* rect = o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr || canvas == nullptr) {
        return false;
    }
    out = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), rect->ScreenCenter());
    return true;
}

void SetShown(engine::GameObject* o, bool shown) {
    if (o == nullptr) {
        return;
    }
    if (auto* image = o->GetComponent<engine::Image>()) {
        image->SetEnabled(shown);
    }
}

} // namespace

engine::Vec2 TutorialHandScript::DragPoint(engine::Vec2 from, engine::Vec2 to, float t) {
    // A negative time counts as 0, and later times wrap at 1.8 s, so t = 2.4 gives the same point
    // as 0.6.
    t = std::fmod(std::max(0.0f, t), CYCLE);
    float k = 0.0f;
    if (t > REST_AT_BUTTON + MOVE_TIME) {
        k = 1.0f;
    } else if (t > REST_AT_BUTTON) {
        // At t = 0.6, u is 0.25 and k is 0.15625, so a drag from x = 0 to x = 100 stands at about
        // 15.6. The curve has zero slope at both ends, so the hand does not jerk out of its rests.
        const float u = (t - REST_AT_BUTTON) / MOVE_TIME;
        k = u * u * (3.0f - 2.0f * u); // eased in and out
    }
    return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}

bool TutorialHandScript::Running() const {
    return GlobalDataScript::TutorialFlg() == 0 && GlobalDataScript::NowLevel() == 1 &&
           PlayerScript::PlayerMode == PlayerScript::E_PLAYER_MODE::NO_START;
}

void TutorialHandScript::Update() {
    engine::World& w = gameObject().world();
    time_ += w.time().deltaTime;
    // Home must be taken before the first drag moves the hand; taken later, it would be a point
    // along the path, and the hand would return there.
    if (!homeKnown_) {
        home_ = transform().LocalPosition();
        homeKnown_ = true;
    }
    const auto* stage = w.FindObjectOfType<StageControllerScript>();
    engine::GameObject* guide = stage != nullptr ? stage->GetMyTutorial() : nullptr;
    engine::Transform* fingerChild = transform().Find("finger");
    const auto* finger =
        fingerChild != nullptr ? fingerChild->gameObject().GetComponent<engine::Image>() : nullptr;
    const bool dragging =
        Running() && finger != nullptr && finger->Enabled() && guide != nullptr && guide->ActiveInHierarchy();
    // A missing tutorial object does not count as a placed piece: it must exist and be inactive.
    const bool placed = Running() && guide != nullptr && !guide->ActiveInHierarchy();

    engine::Vec2 button, tile;
    engine::Camera* camera = engine::Camera::Main(w);
    engine::GameObject* canvas = w.Find("Canvas");
    if (dragging && camera != nullptr && canvas != nullptr && CentreOf(w, PIECE_BUTTON, button)) {
        const engine::Vec3 screen = camera->WorldToScreenPoint(guide->transform().Position());
        tile = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), {screen.x, screen.y});
        const engine::Vec2 at = DragPoint(button, tile, time_ - dragStart_);
        transform().SetLocalPosition({at.x, at.y, home_.z});
        // The blinking arrow stands halfway, pointing from the button to the tile (its picture
        // points down).
        if (engine::GameObject* arrow = TutorialArrow.Get()) {
            const engine::Vec2 d{tile.x - button.x, tile.y - button.y};
            arrow->transform().SetLocalPosition(
                {(button.x + tile.x) * 0.5f, (button.y + tile.y) * 0.5f, 0.0f});
            // Adding 90 degrees offsets the downward picture: a tile straight below gives -90 + 90
            // = 0, and one to the right gives 0 + 90 = 90.
            arrow->transform().SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * engine::kRad2Deg + 90.0f});
        }
    } else {
        transform().SetLocalPosition(home_);
        dragStart_ = time_; // the next drag starts on the button
    }

    engine::GameObject* pointer = PlayPointer.Get();
    engine::Vec2 play;
    const bool pointAtPlay = placed && pointer != nullptr && CentreOf(w, PLAY_BUTTON, play);
    // Set every frame, so the pointer also disappears as soon as the run starts or the Play button
    // cannot be found.
    SetShown(pointer, pointAtPlay);
    if (pointAtPlay) {
        // The absolute sine makes the finger bounce off its lowest point, between 40 and 66 units
        // above Play's centre.
        const float bob = std::fabs(std::sin(time_ * kBobSpeed)) * kBobHeight;
        pointer->transform().SetLocalPosition({play.x + 150.0f, play.y + 40.0f + bob, 0.0f});
    }
}

} // namespace Travane
