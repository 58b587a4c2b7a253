// A road square: holds a direction or a piece, steers the fire engine at its centre, counts crossings.
//
// Object tree the tile expects (built by the stage builder):
//   tile object       RoadScript + a trigger BoxCollider that the engine's collider enters (keep it on a
//                     layer that pointer ray casts ignore, "Ignore Raycast");
//     "Plane"         MeshRenderer showing the road or an arrow; on a piece tile its shared material is
//                     the library material "Road", so the renderer's own copy is "Road (Instance)";
//     "WhitePlane"    the white overlay that blinks on blank piece tiles (shown or hidden as a whole);
//     "RayHitBox"     a BoxCollider hit by pointer ray casts; the tile tags it "PieceRoad" and puts it
//                     on the layer "Default" when it is a piece tile (leave it inactive on other tiles);
//   the hierarchy's root carries StageControllerScript.
// Positions are compared in local coordinates: the engine and the tiles share the stage as parent frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

class PieceControllerScript;
class PlayerScript;
class StageControllerScript;

class RoadScript : public engine::Behaviour {
    ENGINE_COMPONENT(RoadScript)
public:
    // Shared direction code: -1 none, 0 up (+Y), 1 down (-Y), 2 left (-X), 3 right (+X).
    enum class E_DEFAULT_PIECE_DIRECTION_TYPE : int32_t {
        ROAD_NORMAL = -1,
        UP = 0,
        DOWN = 1,
        LEFT = 2,
        RIGHT = 3,
    };

    static constexpr const char* PIECE_ROAD_TAG_NAME = "PieceRoad";
    static constexpr int DIRECTION_NUM = 4;

    engine::TemplateRef Effect;      // scene data: shown for 0.5 s when the engine crosses a piece tile
    engine::ObjectHandle TempEffect; // the live instance of Effect
    // Scene data: plane materials by direction + 1 (entry 0: no direction); used by the debug display.
    std::array<std::shared_ptr<engine::Material>, DIRECTION_NUM + 1> RoadMat{};

private:
    bool _isPieceFlg = false;
    int _direction = -1;
    engine::Handle<PieceControllerScript> _pieceScript;
    bool _roadBlinkingFlg = false;
    float _roadTimer = 0.0f;
    std::string _identificationName;

public:
    // Scene data: the tile's preset direction (ROAD_NORMAL: it steers only when given a piece).
    E_DEFAULT_PIECE_DIRECTION_TYPE PieceDirectionType = E_DEFAULT_PIECE_DIRECTION_TYPE::ROAD_NORMAL;
    engine::Handle<PlayerScript> Player;             // the engine that last entered the tile
    engine::Handle<StageControllerScript> Stage;     // the controller on the hierarchy's root
    std::shared_ptr<engine::Material> FirstMaterial; // the plane's material at start
    int FirstDirection = -1;                         // the preset direction at start
    static constexpr float ROAD_TIME_LIMIT = 1.0f;   // blink half-period, seconds
    // Tutorial objects, looked up only while the tutorial runs (level 1, TutorialFlg 0).
    engine::ObjectHandle MyTutorial;
    engine::ObjectHandle MyTutorialHand;
    engine::ObjectHandle MyTutorialArrow;
    engine::ObjectHandle BtnPlay;
    // Play-button blink; nothing in the game raises BtnBlinkingFlg, so the Play button does not blink.
    float BtnTimer = 0.0f;
    static constexpr float BTN_TIME_LIMIT = 0.5f;
    bool BtnBlinkingFlg = false;
    engine::ObjectHandle WhitePlane; // child "WhitePlane" (piece tiles)
    engine::ObjectHandle RayHitBox;  // child "RayHitBox" (piece tiles)
    int PlayerTransitCount = 0;      // crossings of this piece tile
    static constexpr int PLAYER_MAX_TRANSIT_COUNT = 3;
    bool HitFlg = false;         // an entry of the engine not yet counted
    engine::ObjectHandle PlyObj; // the engine's object, from its last entry

    bool IsPieceFlg() const { return _isPieceFlg; }
    void SetIsPieceFlg(bool flag) { _isPieceFlg = flag; }
    int Direction() const { return _direction; }
    void SetDirection(int direction) { _direction = direction; }
    PieceControllerScript* PieceScript() const { return _pieceScript.Get(); }
    void SetPieceScript(PieceControllerScript* piece);
    bool RoadBlinkingFlg() const { return _roadBlinkingFlg; }
    void SetRoadBlinkingFlg(bool flag) { _roadBlinkingFlg = flag; }
    float RoadTimer() const { return _roadTimer; }
    void SetRoadTimer(float timer) { _roadTimer = timer; }
    const std::string& IdentificationName() const { return _identificationName; }
    void SetIdentificationName(std::string name) { _identificationName = std::move(name); }

    // Takes the piece off and returns the tile to its start state.
    void Init();
    // Restarts the overlay of every blank piece tile, in step.
    void OtherRoadRoadBlinkingInit();
    // Per-frame steps: the overlay blink, the tutorial check and the pass test.
    void RoadBlinking();
    void TutorialCheck();
    void PlayerHit();

    // True when the tile was a piece tile at start (its plane showed "Road (Instance)").
    bool IsPieceTile() const { return pieceTile_; }

    void Start() override;
    void Update() override;
    // The pass test on every physics step as well: a long frame holds several steps, and the engine
    // must not drive through the centre window between two frames.
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool TutorialRunning() const;
    engine::GameObject* Child(const char* name) const;
    void SetPlaneMaterial(const std::shared_ptr<engine::Material>& material);
    void HideWhitePlane();
    static void SetFingerImage(engine::GameObject* hand, bool enabled);
    void SetBtnPlayImage(bool enabled);
    void BtnBlinking();

    bool pieceTile_ = false;
};
