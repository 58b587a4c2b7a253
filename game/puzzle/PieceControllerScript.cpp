// A piece button: drag its arrow onto a piece tile to place the piece; tap the tile or press the faint
// button to take it back.
#include "game/puzzle/PieceControllerScript.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzle/RoadScript.h"
#include "game/vehicle/PlayerScript.h"

using engine::GameObject;

namespace {
constexpr int kDraggedSiblingIndex = 5; // above every other piece button
constexpr float kFaintAlpha = 80.0f / 255.0f;
} // namespace

engine::Image* PieceControllerScript::MyImage() const {
    return gameObject().GetComponent<engine::Image>();
}

RoadScript* PieceControllerScript::RoadOf(GameObject* tile) const {
    if (RoadScript* road = Road.Get(); road != nullptr && tile != nullptr && &road->gameObject() == tile) {
        return road;
    }
    return tile != nullptr ? tile->GetComponent<RoadScript>() : nullptr;
}

void PieceControllerScript::Init(int arg) {
    if (engine::Image* image = MyImage()) {
        image->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
    DirectionType = arg;
    const std::string n = std::to_string(arg);
    if (engine::Image* image = MyImage()) {
        image->sprite = engine::Sprites::Load("ArrowSprite/" + n);
    }
    MyArrow = gameObject().world().FindTemplate("Arrow/" + n);
    MyMaterial = engine::Materials::Load("RoadMaterial/" + n);
    PieceInit();
}

void PieceControllerScript::PieceInit() {
    BeRay = false;
    TempMyArrow = nullptr; // forgotten, not destroyed
    RoadObject = nullptr;
    Road = nullptr;
    MyName = gameObject().Name();
    _isUsed = false;
    IsArrow = false;
}

void PieceControllerScript::HideMyImage(int arg) {
    engine::Image* image = MyImage();
    if (image == nullptr) {
        return;
    }
    switch (arg) {
    case ARROW_IMGAE_OFF:
        image->SetEnabled(false);
        break;
    case ARROW_IMGAE_ON:
        image->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
        image->SetEnabled(true);
        break;
    case ARROW_IMGAE_TRANSPARENT:
        image->color = engine::Color{1.0f, 1.0f, 1.0f, kFaintAlpha};
        image->SetEnabled(true);
        break;
    default:
        break;
    }
}

void PieceControllerScript::DeleteArrow() {
    GameObject* arrow = TempMyArrow.Get();
    if (arrow == nullptr || arrow->IsDestroyed()) {
        return;
    }
    gameObject().world().Destroy(arrow);
    TempMyArrow = nullptr;
    IsArrow = false;
}

bool PieceControllerScript::PointerOverMe(engine::Vec2 screen) const {
    for (const engine::RaycastResult& hit :
         engine::EventSystem::Of(gameObject().world()).RaycastAll(screen)) {
        if (hit.gameObject != nullptr && hit.gameObject->Name() == MyName) {
            return true;
        }
    }
    // While the button is dragged its own image is switched off, so the UI ray passes through it;
    // its rectangle still stands for the button, or a drag released over it could never be cancelled.
    if (IsArrow && gameObject().ActiveInHierarchy()) {
        if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
            return rect->ContainsScreenPoint(screen);
        }
    }
    return false;
}

void PieceControllerScript::OnDrag(const engine::PointerEventData& eventData) {
    if (_isUsed) {
        return;
    }
    GameObject* arrow = TempMyArrow.Get();
    if (arrow == nullptr || arrow->IsDestroyed()) {
        arrow = MyArrow != nullptr ? gameObject().world().Instantiate(MyArrow, &transform()) : nullptr;
        if (arrow == nullptr) {
            return; // no drag arrow to show: the button has not been set up
        }
        arrow->SetName("TempMy" + MyName);
        // The arrow under the finger takes the pointer's hits while it is dragged, so the drop at the
        // release reaches this button (the arrow's parent) and OnDrop can tell a release over the
        // button itself; the button's own image is off meanwhile and would let the drop fall through.
        if (auto* arrowImage = arrow->GetComponent<engine::Image>()) {
            arrowImage->raycastTarget = true;
        }
        TempMyArrow = arrow;
        PlayClick(); // picked up
        HideMyImage(ARROW_IMGAE_OFF);
        transform().SetSiblingIndex(kDraggedSiblingIndex);
        IsArrow = true;
    }
    // Under a screen-space canvas, world positions are screen pixels.
    arrow->transform().SetPosition({eventData.position.x, eventData.position.y, 0.0f});
}

void PieceControllerScript::OnDrop(const engine::PointerEventData& eventData) {
    if (_isUsed) {
        return;
    }
    if (PointerOverMe(eventData.position)) {
        PlayClick(); // put back on its own button
        DeleteArrow();
        HideMyImage(ARROW_IMGAE_ON);
    }
}

void PieceControllerScript::OnPointerDown(const engine::PointerEventData& eventData) {
    if (PlayerScript::PlayerMode != PlayerScript::E_PLAYER_MODE::NO_START || !_isUsed) {
        return;
    }
    if (!PointerOverMe(eventData.position)) {
        return;
    }
    if (RoadScript* road = RoadOf(RoadObject.Get())) {
        PlayClick(); // taken back by pressing the button
        road->Init();
        DeleteArrow();
        PieceInit();
        HideMyImage(ARROW_IMGAE_ON);
    }
}

void PieceControllerScript::PlacePiece() {
    RoadScript* road = RoadOf(RoadObject.Get());
    if (road == nullptr) {
        return;
    }
    // A piece already on the tile goes back to its button.
    if (road->IsPieceFlg()) {
        if (PieceControllerScript* other = road->PieceScript()) {
            other->HideMyImage(ARROW_IMGAE_ON);
            other->SetIsUsed(false);
        }
    }
    if (engine::Transform* plane = road->transform().Find("Plane")) {
        if (auto* renderer = plane->gameObject().GetComponent<engine::MeshRenderer>()) {
            renderer->SetMaterial(MyMaterial);
        }
    }
    _isUsed = true;
    road->SetIsPieceFlg(true);
    road->SetDirection(DirectionType);
    road->SetIdentificationName(MyName);
    DeleteArrow();
    HideMyImage(ARROW_IMGAE_TRANSPARENT);
    road->SetPieceScript(this);
    PlayClick(); // dropped on the tile
}

void PieceControllerScript::Update() {
    if (BeRay) {
        BeRay = false;
        if (RoadObject) {
            PlacePiece();
        }
    }
    if (gameObject().world().input().GetMouseButtonUp(0)) {
        RayCheck();
    }
}

void PieceControllerScript::RayCheck() {
    engine::World& world = gameObject().world();
    const engine::Vec2 pointer = world.input().PointerPosition();
    engine::Camera* camera = engine::Camera::Main(world);
    engine::RaycastHit hit;
    const bool any = camera != nullptr &&
                     engine::Physics::Raycast(camera->ScreenPointToRay({pointer.x, pointer.y, 0.0f}), hit);
    if (!any || hit.collider == nullptr) {
        BeRay = false;
        if (IsArrow) {
            PlayClick(); // dropped where no tile takes it
            DeleteArrow();
            HideMyImage(ARROW_IMGAE_ON);
        }
        return;
    }
    GameObject& hitObject = hit.collider->gameObject();
    engine::Transform* parent = hitObject.transform().Parent();
    GameObject* parentObject = parent != nullptr ? &parent->gameObject() : nullptr;
    if (!IsArrow) {
        // A tap on the tile that holds this button's piece takes the piece back.
        GameObject* tile = RoadObject.Get();
        RoadScript* road = RoadOf(tile);
        if (tile != nullptr && parentObject == tile && road != nullptr && road->IsPieceFlg() &&
            road->IdentificationName() == MyName) {
            if (PieceControllerScript* owner = road->PieceScript()) {
                owner->HideMyImage(ARROW_IMGAE_ON);
                owner->SetIsUsed(false);
            }
            road->Init();
            PieceInit();
            PlayClick(); // taken back by tapping its tile
        }
        return;
    }
    if (hitObject.CompareTag(RoadScript::PIECE_ROAD_TAG_NAME) && parentObject != nullptr) {
        BeRay = true;
        RoadObject = parentObject;
        Road = engine::Handle<RoadScript>(hitObject.GetComponentInParent<RoadScript>());
        return;
    }
    PlayClick(); // dropped on a tile that takes no piece
    DeleteArrow();
    HideMyImage(ARROW_IMGAE_ON);
}

void PieceControllerScript::PlayClick() {
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
}
