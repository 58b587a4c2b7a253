// Tap and swipe input on piece tiles: taps cycle one shared direction, a long press opens a selector
// whose highlight follows the dominant axis of the finger's movement.
#include "game/puzzle/ArrowControllerScript.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzle/RoadScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/BoardArea.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Travane::GlobalDataScript;

namespace {
constexpr float kPopupLifetime = 1.0f;
constexpr Vec2 kPlainArrowSize{100.0f, 100.0f};

// Null for a missing parent or an index out of range, so lookups can be chained and the setters
// below can take the result unchecked.
GameObject* ChildAt(GameObject* parent, int index) {
    if (parent == nullptr || index < 0 || index >= parent->transform().ChildCount()) {
        return nullptr;
    }
    return &parent->transform().GetChild(index)->gameObject();
}

GameObject* ImageChildOf(GameObject* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    engine::Transform* t = parent->transform().Find("Image");
    return t != nullptr ? &t->gameObject() : nullptr;
}

void SetSize(GameObject* object, Vec2 size) {
    if (object != nullptr) {
        if (auto* rect = object->GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta(size);
        }
    }
}

void SetTint(GameObject* object, engine::Color color) {
    if (object != nullptr) {
        if (auto* image = object->GetComponent<engine::Image>()) {
            image->color = color;
        }
    }
}

void SetSprite(GameObject* object, const engine::SpritePtr& sprite) {
    if (object != nullptr) {
        if (auto* image = object->GetComponent<engine::Image>()) {
            image->sprite = sprite;
        }
    }
}

// Entry `direction` + 1 of a five-entry table, or the empty value for a direction outside -1..3.
template <class T> T ByDirection(const std::array<T, 5>& table, int direction) {
    // Direction -1 (none chosen) reads entry 0 and direction 3 reads entry 4; direction 4 would
    // give index 5 and so the empty value.
    const int index = direction + 1;
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)] : T{};
}

// Clears the caller's handle in every case, so it can be called again, or after a popup has
// already gone by its own timer.
void DestroyIfShown(engine::ObjectHandle& handle) {
    if (GameObject* object = handle.Get(); object != nullptr && !object->IsDestroyed()) {
        object->world().Destroy(object);
    }
    handle = nullptr;
}
} // namespace

// Direction -1 means nothing chosen yet; it selects entry 0 of the sprite and material tables.
void ArrowControllerScript::Init() {
    Direction = -1;
    StartPos = {0.0f, 0.0f};
    EndPos = {0.0f, 0.0f};
    IsLongPressFlg = false;
    LongPressTime = 0.0f;
    TempLongPressArrowDirection = nullptr;
    TempTapArrowDirection = nullptr;
    LongPressArrowDirectionScale = {150.0f, 150.0f};
}

void ArrowControllerScript::Start() {
    Init();
}

// The popups are children of the canvas, not of this object, so they have to be removed
// explicitly.
void ArrowControllerScript::OnDestroy() {
    DestroyTemps();
}

void ArrowControllerScript::DestroyTemps() {
    DestroyIfShown(TempTapArrowDirection);
    DestroyIfShown(TempLongPressArrowDirection);
}

// Finds the tile under the pointer. The collider sits on a tagged child, and its parent is the
// tile kept in RoadObject and Road. A missing camera or a ray that hits nothing clears BeRay,
// which makes Update ignore the release.
void ArrowControllerScript::RayCheck() {
    engine::World& world = gameObject().world();
    engine::Camera* camera = engine::Camera::Main(world);
    if (camera == nullptr) {
        BeRay = false;
        return;
    }
    const Vec2 pointer = world.input().PointerPosition();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({pointer.x, pointer.y, 0.0f}), hit) ||
        hit.collider == nullptr) {
        BeRay = false;
        return;
    }
    GameObject& box = hit.collider->gameObject();
    engine::Transform* parent = box.transform().Parent();
    if (!box.CompareTag(RoadScript::PIECE_ROAD_TAG_NAME) || parent == nullptr) {
        return; // anything else leaves the controller as it was
    }
    BeRay = true;
    RoadObject = &parent->gameObject();
    Road = engine::Handle<RoadScript>(parent->gameObject().GetComponent<RoadScript>());
}

// Steps from -1 to 0, then upward, and wraps to 0 after the last direction, so a tap does not
// return to -1. The value belongs to the controller, not the tile: tapping another tile continues
// the same cycle.
void ArrowControllerScript::TapDirectionChange() {
    Direction = Direction >= DIRECTION_NUM - 1 ? 0 : Direction + 1;
}

// Turns the movement from StartPos to EndPos into a direction. Until one axis exceeds
// AMOUNT_OF_PLAY, the earlier direction and highlight stay. Past that limit, a movement of (30,
// -40) gives DOWN, because 40 is greater than 30 and y is negative.
void ArrowControllerScript::SwipeDirectionChange() {
    const Vec2 d = EndPos - StartPos;
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    if (!(ax > AMOUNT_OF_PLAY) && !(ay > AMOUNT_OF_PLAY)) {
        return;
    }
    PIECE_DIRECTION_TYPE chosen;
    if (ax > ay) {
        chosen = d.x > 0.0f ? PIECE_DIRECTION_TYPE::RIGHT : PIECE_DIRECTION_TYPE::LEFT;
    } else {
        // Equal parts count as vertical.
        chosen = d.y > 0.0f ? PIECE_DIRECTION_TYPE::UP : PIECE_DIRECTION_TYPE::DOWN;
    }
    Direction = static_cast<int>(chosen);

    GameObject* selector = TempLongPressArrowDirection.Get();
    for (int dir = 0; dir < DIRECTION_NUM; ++dir) {
        // Child 0 of the selector is the centre picture, so direction 0 is child 1. Without a
        // selector ChildAt returns null and the setters do nothing, but Direction is still
        // updated.
        GameObject* arrow = ChildAt(selector, dir + 1);
        const bool isChosen = dir == Direction;
        const Vec2 size = isChosen ? LongPressArrowDirectionScale : kPlainArrowSize;
        SetSize(arrow, size);
        SetTint(arrow, isChosen ? ExpansionColor : FirstColor);
        SetSize(ImageChildOf(arrow), size);
    }
}

// Projects the tile's world position to the screen and then into the canvas, where popups are
// placed. The outputs may be used only when it returns true; it fails without a main camera, a
// "Canvas" object or a held tile.
bool ArrowControllerScript::OverTile(Vec3& local, GameObject*& canvas, float& tileSide) const {
    engine::World& world = gameObject().world();
    engine::Camera* camera = engine::Camera::Main(world);
    canvas = world.Find("Canvas");
    GameObject* tile = RoadObject.Get();
    if (camera == nullptr || canvas == nullptr || tile == nullptr) {
        return false;
    }
    const Vec3 at = tile->transform().Position();
    const Vec3 screen = camera->WorldToScreenPoint(at);
    const Vec3 side = camera->WorldToScreenPoint(at + Vec3{1.0f, 0.0f, 0.0f});
    const Vec2 point = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), {screen.x, screen.y});
    local = {point.x, point.y, 0.0f};
    tileSide = std::fabs(side.x - screen.x);
    return true;
}

// Returns the centre for a popup of the given size. A centred one starts on the tile; any other is
// lifted by half the tile, half its own height and the gap. With tileSide 100 and height 200 the
// lift is 150 plus POPUP_GAP, and the popup flips below the tile if its top edge would pass kTop.
Vec2 ArrowControllerScript::PlaceInBoard(Vec2 tile, float tileSide, Vec2 size, bool centred,
                                         bool offersPieces) {
    namespace area = Travane::board_area;
    const float bottom = area::Bottom(offersPieces);
    Vec2 at = tile;
    if (!centred) {
        // Over the tile, clear of it; under it when the HUD would cover it.
        const float lift = tileSide * 0.5f + size.y * 0.5f + POPUP_GAP;
        at.y = tile.y + lift;
        if (at.y + size.y * 0.5f > area::kTop) {
            at.y = tile.y - lift;
        }
    }
    // std::clamp needs its lower bound not to exceed the upper. For a popup wider than the board,
    // std::max makes the two equal, and the popup lines up with the left edge.
    at.x = std::clamp(at.x, area::kLeft + size.x * 0.5f,
                      std::max(area::kLeft + size.x * 0.5f, area::kRight - size.x * 0.5f));
    // The same guard for height: a popup too tall for the board rests on the bottom edge. This
    // also limits a popup that was flipped under its tile.
    at.y = std::clamp(at.y, bottom + size.y * 0.5f,
                      std::max(bottom + size.y * 0.5f, area::kTop - size.y * 0.5f));
    return at;
}

// The stage controller is looked up on the root of this object's hierarchy; without one the answer
// is false. The result chooses the bottom edge used by PlaceInBoard.
bool ArrowControllerScript::OffersPieces() const {
    const auto* stage = transform().Root().gameObject().GetComponent<StageControllerScript>();
    return stage != nullptr && !stage->StageArrow.empty();
}

namespace {

// An object without a RectTransform counts as size zero, so it is placed as a point.
Vec2 SizeOf(const GameObject& object) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->size : Vec2{};
}

} // namespace

// Any failure leaves TempLongPressArrowDirection empty, so Update tries again on the next frame of
// the hold.
void ArrowControllerScript::ShowSelector() {
    Vec3 local;
    GameObject* canvas = nullptr;
    float tileSide = 0.0f;
    if (LongPressArrowDirection == nullptr || !OverTile(local, canvas, tileSide)) {
        return;
    }
    GameObject* selector = gameObject().world().Instantiate(LongPressArrowDirection, &canvas->transform());
    if (selector == nullptr) {
        return;
    }
    // The four arrows stand round the tile.
    const Vec2 at = PlaceInBoard({local.x, local.y}, tileSide, SizeOf(*selector), true, OffersPieces());
    selector->transform().SetLocalPosition({at.x, at.y, 0.0f});
    TempLongPressArrowDirection = selector;
    // The centre shows the direction in force when the selector opens; later swipes restyle only
    // the arrows around it.
    SetSprite(ImageChildOf(ChildAt(selector, 0)), ByDirection(RoadSprite, Direction));
}

// Relies on the caller's order: Direction must already be advanced, since it picks the sprite, and
// RoadObject must still be set, since OverTile reads the tile from it.
void ArrowControllerScript::InstantiateTapArrowDirection() {
    Vec3 local;
    GameObject* canvas = nullptr;
    float tileSide = 0.0f;
    if (TapArrowDirection == nullptr || !OverTile(local, canvas, tileSide)) {
        return;
    }
    engine::World& world = gameObject().world();
    GameObject* popup = world.Instantiate(TapArrowDirection, &canvas->transform());
    if (popup == nullptr) {
        return;
    }
    const Vec2 at = PlaceInBoard({local.x, local.y}, tileSide, SizeOf(*popup), false, OffersPieces());
    popup->transform().SetLocalPosition({at.x, at.y, 0.0f});
    TempTapArrowDirection = popup;
    GameObject* child0 = ChildAt(popup, 0);
    GameObject* image = ImageChildOf(child0);
    SetSprite(image, ByDirection(RoadSprite, Direction));
    SetSize(image, LongPressArrowDirectionScale);
    SetSize(child0, LongPressArrowDirectionScale);
    // Removal is delayed by kPopupLifetime. The handle is kept, so a new tap, a long press or
    // leaving play can remove the popup sooner.
    world.Destroy(popup, kPopupLifetime);
}

// Writes the shared Direction to the tile's material and its RoadScript. A missing part, such as
// the "Plane" child or its renderer, is skipped without stopping the rest.
void ArrowControllerScript::ApplyToTile(bool isPiece) {
    GameObject* tile = RoadObject.Get();
    RoadScript* road = Road.Get();
    // Falls back to a lookup on the tile when the handle stored by RayCheck is empty.
    if (road == nullptr && tile != nullptr) {
        road = tile->GetComponent<RoadScript>();
    }
    if (tile != nullptr) {
        if (engine::Transform* plane = tile->transform().Find("Plane")) {
            if (auto* renderer = plane->gameObject().GetComponent<engine::MeshRenderer>()) {
                renderer->SetMaterial(ByDirection(RoadMat, Direction));
            }
        }
    }
    if (road != nullptr) {
        road->SetIsPieceFlg(isPiece);
        road->SetDirection(Direction);
    }
    // Every change of a tile clicks, from the stage's own source.
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
}

// One gesture runs over several frames: the press picks the tile, holding adds up time until the
// selector opens, and the release applies the result. The release takes the long-press or the tap
// path, depending on IsLongPressFlg.
void ArrowControllerScript::Update() {
    // Outside play no input is read and open popups are removed.
    if (GlobalDataScript::GameMode() != GlobalDataScript::E_GAME_MODE::PLAY) {
        DestroyTemps();
        return;
    }
    engine::World& world = gameObject().world();
    const engine::Input& input = world.input();
    const Vec2 pointer = input.PointerPosition();

    if (input.GetMouseButtonDown(0)) {
        StartPos = pointer;
        RayCheck();
    } else if (input.GetMouseButton(0) && RoadObject) {
        // Time adds up only while a tile is held, so a press on empty space does not become a long
        // press.
        LongPressTime += world.time().deltaTime;
        if (engine::Time::Exceeds(LongPressTime, LONG_PRESS_LIMIT_TIME)) {
            // The handle is empty only until the selector exists, which keeps it to one per hold.
            // A tap popup still on show makes way for it.
            if (!TempLongPressArrowDirection) {
                DestroyIfShown(TempTapArrowDirection);
                ShowSelector();
            }
            // Set even if the selector could not be shown; the swipe still chooses a direction.
            IsLongPressFlg = true;
            EndPos = pointer;
            SwipeDirectionChange();
        }
    }

    if (!(input.GetMouseButtonUp(0) && BeRay)) {
        return;
    }
    if (IsLongPressFlg) {
        // Uses the EndPos last stored while the button was held.
        SwipeDirectionChange();
        if (RoadObject) {
            IsLongPressFlg = false;
            LongPressTime = 0.0f;
            BeRay = false;
            // With no direction chosen so far, the tile is marked as not being a piece and gets
            // the material of entry 0.
            ApplyToTile(Direction != -1);
            RoadObject = nullptr;
        }
        DestroyIfShown(TempLongPressArrowDirection);
    } else if (RoadObject) {
        LongPressTime = 0.0f;
        BeRay = false;
        TapDirectionChange();
        engine::log::Debug("タップでチェンジ");
        ApplyToTile(true);
        // The old popup must go first, because the next call overwrites the handle to it.
        DestroyIfShown(TempTapArrowDirection);
        InstantiateTapArrowDirection();
        // Cleared last: both ApplyToTile and the popup's placement read the tile from it.
        RoadObject = nullptr;
    }
}
