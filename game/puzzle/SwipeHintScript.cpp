// The tap-and-hold hint over a blank tile, shown once.
#include "game/puzzle/SwipeHintScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/puzzle/ArrowControllerScript.h"
#include "game/puzzle/RoadScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"
#include "game/vehicle/PlayerScript.h"

namespace Travane {

namespace {

// Places a looping tap-then-hold demonstration over one blank piece tile while a swipe stage waits
// to start. Each Update picks the lowest blank tile, shows the parts on the first frame that finds
// one, then maps the tile to canvas coordinates and derives the hand, ring and caption from a
// single clock. The hint ends when the screen is pressed or no tile qualifies any more. SAVE_KEY
// is then written to the key-value store, so Seen() keeps later stages from starting it.
void SetImage(engine::GameObject* o, bool shown) {
    if (o == nullptr) {
        return;
    }
    if (auto* image = o->GetComponent<engine::Image>()) {
        image->SetEnabled(shown);
    }
}

// The blank piece tile nearest the bottom of the board (where the engine starts), or none.
engine::GameObject* BlankTile(engine::World& w) {
    engine::GameObject* best = nullptr;
    // The tag sits on the tile's hit box, not on the tile, so RoadScript is looked up on the
    // parent. Boxes without such a parent, and tiles already holding a piece, are skipped. On
    // equal heights the first tile found wins.
    for (engine::GameObject* box : w.FindGameObjectsWithTag(RoadScript::PIECE_ROAD_TAG_NAME)) {
        engine::Transform* parent = box->transform().Parent();
        auto* road = parent != nullptr ? parent->gameObject().GetComponent<RoadScript>() : nullptr;
        if (road == nullptr || road->IsPieceFlg()) {
            continue;
        }
        if (best == nullptr || parent->Position().y < best->transform().Position().y) {
            best = &parent->gameObject();
        }
    }
    return best;
}

} // namespace

bool SwipeHintScript::Seen() {
    return engine::KeyValueStore::Current().GetInt(SAVE_KEY, 0) != 0;
}

void SwipeHintScript::Show(bool shown) {
    showing_ = shown;
    for (const engine::ObjectHandle& h : {Hand, Ring, Panel}) {
        SetImage(h.Get(), shown);
    }
    if (engine::Text* text = Caption.Get()) {
        text->SetEnabled(shown);
    }
}

bool SwipeHintScript::SwipeStage(engine::World& w) {
    // A cached controller that was detached, destroyed or deactivated no longer answers for the
    // stage, so the search below runs again. With no controller found, that search repeats every
    // frame.
    if (const ArrowControllerScript* found = arrows_.Get(); found != nullptr && found->IsAttached() &&
                                                            !found->gameObject().IsDestroyed() &&
                                                            found->gameObject().ActiveInHierarchy()) {
        return true;
    }
    arrows_ = engine::Handle<ArrowControllerScript>(w.FindObjectOfType<ArrowControllerScript>());
    return arrows_.Get() != nullptr;
}

void SwipeHintScript::Update() {
    engine::World& w = gameObject().world();
    const bool swipeStage = SwipeStage(w);
    const bool waiting = GlobalDataScript::GameMode() == GlobalDataScript::E_GAME_MODE::PLAY &&
                         PlayerScript::PlayerMode == PlayerScript::E_PLAYER_MODE::NO_START;
    // Seen() is tested last, so the store is read only while a swipe stage is waiting to start.
    engine::GameObject* tile = swipeStage && waiting && !Seen() ? BlankTile(w) : nullptr;
    engine::Camera* camera = engine::Camera::Main(w);
    engine::GameObject* canvas = w.Find("Canvas");
    if (tile == nullptr || camera == nullptr || canvas == nullptr) {
        // The swipeStage test keeps a hint that vanished because its arrow controller went away
        // from being recorded as seen.
        if (showing_ && swipeStage) {
            // The player has started the run (or set every tile): the hint has done its work.
            engine::KeyValueStore::Current().SetInt(SAVE_KEY, 1);
        }
        Show(false);
        return;
    }
    // Any touch after the hint appeared ends it for good.
    if (showing_ && w.input().GetMouseButtonDown(0)) {
        engine::KeyValueStore::Current().SetInt(SAVE_KEY, 1);
        Show(false);
        return;
    }
    if (!showing_) {
        Show(true);
        // Restarting the clock makes each showing begin with the tap half, not partway through a
        // hold.
        time_ = 0.0f;
    }
    time_ += w.time().deltaTime;

    const engine::Vec3 screen = camera->WorldToScreenPoint(tile->transform().Position());
    const engine::Vec2 at =
        engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), {screen.x, screen.y});
    // One loop lasts 3.0 s: the tap fills 0 to 1.2 and the hold 1.2 to 3.0, with the finger down
    // from 1.4.
    const float t = std::fmod(time_, TAP_TIME + HOLD_TIME);
    const bool tapping = t < TAP_TIME;
    // The finger presses (moves in and shrinks a little) for 0.25 s of the tap, and through the hold.
    const bool pressed = tapping ? (t > 0.3f && t < 0.55f) : t > TAP_TIME + 0.2f;
    const float press = pressed ? 0.88f : 1.0f;
    if (engine::GameObject* hand = Hand.Get()) {
        hand->transform().SetLocalPosition({at.x + 40.0f, at.y - 50.0f + (pressed ? 0.0f : 18.0f), 0.0f});
        hand->transform().SetLocalScale({press, press, 1.0f});
    }
    if (engine::GameObject* ring = Ring.Get()) {
        // The ring starts with the press at 1.4 s and is full at 2.6 s, leaving 0.4 s at full
        // size. At t = 2.0, grow is 0.5 and the scale 0.9. Between 1.2 and 1.4 grow is negative,
        // which hides the ring.
        const float grow = tapping ? 0.0f : std::min(1.0f, (t - TAP_TIME - 0.2f) / (HOLD_TIME - 0.6f));
        SetImage(ring, !tapping && grow > 0.0f);
        ring->transform().SetLocalPosition({at.x, at.y, 0.0f});
        const float s = 0.5f + 0.8f * std::max(0.0f, grow);
        ring->transform().SetLocalScale({s, s, 1.0f});
    }
    if (engine::Text* text = Caption.Get()) {
        text->SetText(LanguageScript::GetStr(tapping ? LanguageScript::eDISPLAY_NO::HINT_TAP
                                                     : LanguageScript::eDISPLAY_NO::HINT_HOLD));
    }
    // The caption sits under the tile, or over it in the lower part of the board.
    const float captionY = at.y > -150.0f ? at.y - 190.0f : at.y + 170.0f;
    for (engine::GameObject* o : {Panel.Get(), Caption ? &Caption.Get()->gameObject() : nullptr}) {
        if (o != nullptr) {
            // Clamping x keeps the caption near the middle for tiles at the board's sides: a tile
            // at x = 400 gets its caption at 250.
            o->transform().SetLocalPosition({std::clamp(at.x, -250.0f, 250.0f), captionY, 0.0f});
        }
    }
}

} // namespace Travane
