// A road square: holds a direction or a piece, steers the fire engine at its centre, counts crossings.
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

    engine::TemplateRef Effect; // scene data: shown when the engine crosses a piece tile
    engine::ObjectHandle TempEffect;
    std::array<std::shared_ptr<engine::Material>, DIRECTION_NUM + 1> RoadMat{}; // by direction + 1
    E_DEFAULT_PIECE_DIRECTION_TYPE PieceDirectionType = E_DEFAULT_PIECE_DIRECTION_TYPE::ROAD_NORMAL;
    engine::Handle<PlayerScript> Player;
    engine::Handle<StageControllerScript> Stage;
    std::shared_ptr<engine::Material> FirstMaterial;
    int FirstDirection = -1;
    static constexpr float ROAD_TIME_LIMIT = 1.0f;
    engine::ObjectHandle MyTutorial;
    engine::ObjectHandle MyTutorialHand;
    engine::ObjectHandle MyTutorialArrow;
    engine::ObjectHandle BtnPlay;
    float BtnTimer = 0.0f;
    static constexpr float BTN_TIME_LIMIT = 0.5f;
    bool BtnBlinkingFlg = false;
    engine::ObjectHandle WhitePlane;
    engine::ObjectHandle RayHitBox;
    int PlayerTransitCount = 0;
    static constexpr int PLAYER_MAX_TRANSIT_COUNT = 3;
    bool HitFlg = false;
    engine::ObjectHandle PlyObj;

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
    void RoadBlinking();
    void TutorialCheck();
    void PlayerHit();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool TutorialRunning() const;
    void SetPlaneMaterial(const std::shared_ptr<engine::Material>& material);
    void SetFingerImage(bool enabled);
    void SetBtnPlayImage(bool enabled);

    bool _isPieceFlg = false;
    int _direction = -1;
    engine::Handle<PieceControllerScript> _pieceScript;
    bool _roadBlinkingFlg = false;
    float _roadTimer = 0.0f;
    std::string _identificationName;
};
