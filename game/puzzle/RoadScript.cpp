// A road square: blinks while it waits for a piece, steers and lines up the engine, counts crossings.
#include "game/puzzle/RoadScript.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/puzzle/PieceControllerScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/FailureRecord.h"
#include "game/vehicle/PlayerScript.h"

using engine::GameObject;
using engine::Vec3;
using Travane::GlobalDataScript;

namespace {
constexpr float kCentreTolerance = 0.1f;
constexpr float kEffectLifetime = 0.5f;
constexpr float kEffectZ = -1.0f;
// A piece tile's plane shows its own copy of the plain road material.
constexpr const char* kPieceMaterialName = "Road (Instance)";

// The mode is static, so all tiles see the start of the run without being told.
bool IsRunning() {
    return PlayerScript::PlayerMode == PlayerScript::E_PLAYER_MODE::SATRT;
}
} // namespace

// PieceControllerScript::PlacePiece reads this link when another piece lands on the tile, to give
// the earlier one back to its button.
void RoadScript::SetPieceScript(PieceControllerScript* piece) {
    _pieceScript = engine::Handle<PieceControllerScript>(piece);
}

// Returns null when there is no such child, so callers test the result before using it.
GameObject* RoadScript::Child(const char* name) const {
    engine::Transform* t = transform().Find(name);
    return t != nullptr ? &t->gameObject() : nullptr;
}

bool RoadScript::TutorialRunning() const {
    return GlobalDataScript::TutorialFlg() == 0 && GlobalDataScript::NowLevel() == 1;
}

void RoadScript::SetPlaneMaterial(const std::shared_ptr<engine::Material>& material) {
    if (GameObject* plane = Child("Plane")) {
        if (auto* renderer = plane->GetComponent<engine::MeshRenderer>()) {
            renderer->SetMaterial(material);
        }
    }
}

// Start fills WhitePlane on piece tiles only; on plain road this does nothing, so Update may call
// it every frame.
void RoadScript::HideWhitePlane() {
    if (GameObject* white = WhitePlane.Get()) {
        white->SetActive(false);
    }
}

void RoadScript::SetFingerImage(GameObject* hand, bool enabled) {
    if (hand == nullptr) {
        return;
    }
    if (engine::Transform* finger = hand->transform().Find("finger")) {
        if (auto* image = finger->gameObject().GetComponent<engine::Image>()) {
            image->SetEnabled(enabled);
        }
    }
}

// Start looks BtnPlay up only while the tutorial runs; otherwise the handle is empty and nothing
// changes.
void RoadScript::SetBtnPlayImage(bool enabled) {
    if (GameObject* btn = BtnPlay.Get()) {
        if (auto* image = btn->GetComponent<engine::Image>()) {
            image->SetEnabled(enabled);
        }
    }
}

void RoadScript::Start() {
    PlayerTransitCount = 0;
    _roadBlinkingFlg = false;
    _roadTimer = 0.0f;
    _isPieceFlg = false;
    TempEffect = nullptr;
    _direction = static_cast<int>(PieceDirectionType);
    HitFlg = false;

    FirstMaterial = nullptr;
    engine::MeshRenderer* planeRenderer = nullptr;
    if (GameObject* plane = Child("Plane")) {
        planeRenderer = plane->GetComponent<engine::MeshRenderer>();
    }
    // The material has to be taken before the debug picture further down replaces it: both the
    // piece tile test and the restore in Init depend on FirstMaterial being the tile's original
    // one.
    if (planeRenderer != nullptr) {
        // Taking the renderer's own material turns the shared "Road" into "Road (Instance)".
        FirstMaterial = planeRenderer->Material();
    }
    // Kept apart from _direction, which a placed piece overwrites, so that Init can return to the
    // scene's value.
    FirstDirection = static_cast<int>(PieceDirectionType);
    PlyObj = nullptr;
    Stage = engine::Handle<StageControllerScript>(
        transform().Root().gameObject().GetComponent<StageControllerScript>());

    // The material name alone decides what a piece tile is: a plane with "Road" now reads "Road
    // (Instance)" and qualifies, while one with any other material stays ordinary road, without
    // blinking or hit box.
    pieceTile_ = FirstMaterial != nullptr && FirstMaterial->name == kPieceMaterialName;
    if (pieceTile_) {
        WhitePlane = Child("WhitePlane");
        if (GameObject* white = WhitePlane.Get()) {
            white->SetActive(true);
        }
        _roadBlinkingFlg = true;
        RayHitBox = Child("RayHitBox");
        if (GameObject* box = RayHitBox.Get()) {
            box->SetActive(true);
            // PieceControllerScript::RayCheck accepts a drop only on a collider with this tag and
            // takes the collider's parent as the tile, so the box must stay a direct child.
            // OtherRoadRoadBlinkingInit finds the tiles by the same tag.
            box->SetTag(PIECE_ROAD_TAG_NAME);
            box->SetLayer(engine::Layer::NameToLayer("Default"));
        }
    }

    StageControllerScript* stage = Stage.Get();
    if (stage != nullptr && stage->DebugFlg &&
        PieceDirectionType != E_DEFAULT_PIECE_DIRECTION_TYPE::ROAD_NORMAL) {
        // RoadMat is indexed by direction + 1, so direction 3 picks entry 4. The range check keeps
        // an odd scene value from reading outside the array.
        const int index = static_cast<int>(PieceDirectionType) + 1;
        if (index >= 0 && index <= DIRECTION_NUM) {
            SetPlaneMaterial(RoadMat[static_cast<size_t>(index)]);
        }
    }

    if (TutorialRunning()) {
        if (stage != nullptr) {
            MyTutorial = stage->GetMyTutorial();
            MyTutorialHand = stage->GetMyTutorialHand();
        }
        MyTutorialArrow = gameObject().world().Find("TutorialArrow");
        BtnPlay = gameObject().world().Find("BtnPlay");
        BtnTimer = 0.0f;
    }
}

// The order matters: blinking advances first, and the checks after it then hide the white plane,
// so a plane switched on in the very frame the run starts or a piece lands does not stay visible.
void RoadScript::Update() {
    if (_roadBlinkingFlg) {
        RoadBlinking();
    }
    if (IsRunning()) {
        _roadBlinkingFlg = false;
        HideWhitePlane();
        if (BtnBlinkingFlg) {
            // The run has started: the Play button stops blinking and stays shown.
            BtnBlinkingFlg = false;
            SetBtnPlayImage(true);
        }
        PlayerHit();
    }
    if (_isPieceFlg) {
        _roadBlinkingFlg = false;
        HideWhitePlane();
        // Only a piece pointing right goes on to the tutorial step, where the Play button may
        // blink; with any other direction the button's image is held on.
        if (_direction == static_cast<int>(E_DEFAULT_PIECE_DIRECTION_TYPE::RIGHT)) {
            TutorialCheck();
        } else if (BtnPlay) {
            SetBtnPlayImage(true);
        }
    }
}

// Repeats the centre check at physics steps, which gives more chances to catch a moving engine
// inside the small radius. HitFlg keeps the extra calls from counting a crossing twice.
void RoadScript::FixedUpdate() {
    if (IsRunning()) {
        PlayerHit();
    }
}

void RoadScript::RoadBlinking() {
    _roadTimer += gameObject().world().time().deltaTime;
    if (!(_roadTimer > ROAD_TIME_LIMIT)) {
        return;
    }
    // The tutorial arrow copies the plane's new state instead of toggling its own, so the two
    // cannot drift out of step.
    if (GameObject* white = Child("WhitePlane")) {
        const bool shown = !white->ActiveSelf();
        white->SetActive(shown);
        if (GameObject* arrow = MyTutorialArrow.Get()) {
            arrow->SetActive(shown);
        }
    }
    _roadTimer = 0.0f;
}

// Restarts all free piece tiles with the plane shown and the timer at zero, so that they blink in
// step again after a piece is taken back. Tiles holding a piece are skipped.
void RoadScript::OtherRoadRoadBlinkingInit() {
    for (GameObject* box : gameObject().world().FindGameObjectsWithTag(PIECE_ROAD_TAG_NAME)) {
        engine::Transform* parent = box->transform().Parent();
        if (parent == nullptr) {
            continue;
        }
        auto* road = parent->gameObject().GetComponent<RoadScript>();
        if (road == nullptr || road->IsPieceFlg()) {
            continue;
        }
        if (GameObject* white = road->Child("WhitePlane")) {
            white->SetActive(true);
        }
        road->SetRoadBlinkingFlg(true);
        road->SetRoadTimer(0.0f);
    }
}

// Called by the piece button when its piece is taken back. It resets the tile only: the button
// must free itself, and a caller that needs PieceScript() has to read it first, since the link is
// dropped here.
void RoadScript::Init() {
    _isPieceFlg = false;
    _pieceScript.Reset();
    _direction = FirstDirection;
    HitFlg = false;
    PlayerTransitCount = 0;
    _identificationName.clear();

    SetPlaneMaterial(FirstMaterial);
    // Without the engine's handle PlayerHit does nothing until the next OnTriggerEnter.
    PlyObj = nullptr;
    _roadBlinkingFlg = true;
    _roadTimer = 0.0f;
    if (GameObject* white = Child("WhitePlane")) {
        white->SetActive(true);
    }

    // Has to follow the clearing of _isPieceFlg, or this tile would be passed over as still
    // occupied.
    OtherRoadRoadBlinkingInit();

    if (GameObject* tutorial = MyTutorial.Get()) {
        tutorial->SetActive(true);
        if (GameObject* arrow = MyTutorialArrow.Get()) {
            arrow->SetActive(true);
        }
        SetFingerImage(MyTutorialHand.Get(), true);
    }
}

// Entering only arms the tile; PlayerHit steers once the engine is near the centre. The handle is
// kept after the engine leaves, and the distance check there ends the steering.
void RoadScript::OnTriggerEnter(engine::Collider& other) {
    if (_direction == static_cast<int>(E_DEFAULT_PIECE_DIRECTION_TYPE::ROAD_NORMAL)) {
        return;
    }
    GameObject& obj = other.gameObject();
    if (!obj.CompareTag("Player")) {
        return;
    }
    Player = engine::Handle<PlayerScript>(obj.GetComponent<PlayerScript>());
    PlyObj = &obj;
    HitFlg = true;
}

void RoadScript::PlayerHit() {
    GameObject* ply = PlyObj.Get();
    if (_direction == static_cast<int>(E_DEFAULT_PIECE_DIRECTION_TYPE::ROAD_NORMAL) || ply == nullptr) {
        return;
    }
    const Vec3 mine = transform().LocalPosition();
    const Vec3 theirs = ply->transform().LocalPosition();
    // Depth is left out, so an engine drawn at another z still matches. With the tile at (2, 3)
    // and the engine at (2.05, 2.96) the distance is about 0.064, inside the tolerance of 0.1.
    const float distance = Vec3::Distance({mine.x, mine.y, 0.0f}, {theirs.x, theirs.y, 0.0f});
    if (!(distance < kCentreTolerance)) {
        return;
    }
    if (PlayerScript* player = Player.Get()) {
        player->SetMoveDirection(_direction);
    }
    if (_isPieceFlg) {
        // Several checks can fall inside the radius during one crossing. The first one counts and
        // clears the flag, and later ones add nothing until the engine enters the trigger again.
        if (HitFlg) {
            HitFlg = false;
            ++PlayerTransitCount;
            if (PlayerTransitCount >= PLAYER_MAX_TRANSIT_COUNT) {
                PlayerScript::SetPlayerTransitCountLimitFlg(true);
                Travane::FailureReport::Record(Travane::FailureCause::LoopedTile, transform().Position());
            }
        }
        GameObject* effect = TempEffect.Get();
        // While the last effect is alive no new one is made; otherwise each check inside the
        // radius would spawn another.
        if ((effect == nullptr || effect->IsDestroyed()) && Effect != nullptr) {
            engine::World& world = gameObject().world();
            GameObject* made = world.Instantiate(Effect, &transform());
            if (made != nullptr) {
                made->transform().SetPosition({mine.x, mine.y, kEffectZ});
                TempEffect = made;
                world.Destroy(made, kEffectLifetime);
            }
        }
    }
    // Puts the engine on the tile's centre line across its direction of travel and keeps its
    // progress along it. For the engine at (2.05, 2.96) on a tile at (2, 3), UP gives (2, 2.96)
    // and RIGHT gives (2.05, 3). Without this the offset from each turn would be carried along the
    // road.
    switch (static_cast<E_DEFAULT_PIECE_DIRECTION_TYPE>(_direction)) {
    case E_DEFAULT_PIECE_DIRECTION_TYPE::UP:
    case E_DEFAULT_PIECE_DIRECTION_TYPE::DOWN:
        ply->transform().SetLocalPosition({mine.x, theirs.y, theirs.z});
        break;
    case E_DEFAULT_PIECE_DIRECTION_TYPE::LEFT:
    case E_DEFAULT_PIECE_DIRECTION_TYPE::RIGHT:
        ply->transform().SetLocalPosition({theirs.x, mine.y, theirs.z});
        break;
    default:
        break;
    }
}

// Runs on every Update while a right-pointing piece lies here, so each step must be harmless when
// repeated.
void RoadScript::TutorialCheck() {
    BtnBlinking();
    if (!TutorialRunning()) {
        return;
    }
    if (GameObject* tutorial = MyTutorial.Get()) {
        tutorial->SetActive(false);
    }
    SetFingerImage(MyTutorialHand.Get(), false);
}

void RoadScript::BtnBlinking() {
    if (!BtnBlinkingFlg) {
        return;
    }
    BtnTimer += gameObject().world().time().deltaTime;
    if (BtnTimer > BTN_TIME_LIMIT) {
        if (GameObject* btn = BtnPlay.Get()) {
            if (auto* image = btn->GetComponent<engine::Image>()) {
                // Toggles the image only, so the button object itself stays active through the
                // dark half of the blink.
                image->SetEnabled(!image->Enabled());
            }
        }
        BtnTimer = 0.0f;
    }
}
