// The controller at the root of a stage: sets the level up, counts its houses and decides the clear.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Button;
class Light;
} // namespace engine

class PieceControllerScript;

class StageControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(StageControllerScript)
public:
    enum class E_DESTINATION_NAME : int32_t {
        PIZZA = 0,
        CLOTHES_STORE = 1,
    };
    enum class E_STAGE_ARROW : int32_t {
        UP = 0,
        DOWN = 1,
        LEFT = 2,
        RIGHT = 3,
    };

    static constexpr int MAX_DESTINATIONS = 2; // design limit; nothing enforces it

    engine::Vec3 MainCameraPosition{}; // stage setting
    engine::Vec3 MainCameraAngle{};    // stage setting, Euler degrees
    engine::Handle<engine::Camera> MainCamera;
    std::vector<engine::ObjectHandle> Destinations;
    engine::Handle<engine::Button> BtnPlay;
    std::vector<engine::Handle<PieceControllerScript>> MyPieces;
    std::string PiecePass = "Arrows/ImgArrow_";
    std::array<std::string, 4> PieceName{"Up", "Down", "Left", "Right"};
    engine::ObjectHandle MyTutorial; // stage setting, may be absent
    engine::ObjectHandle MyTutorialHand;
    bool DebugFlg = false;                           // stage setting
    std::vector<E_DESTINATION_NAME> DestinationName; // stage setting, one per house
    std::vector<E_STAGE_ARROW> StageArrow;           // stage setting, at most four
    engine::Handle<engine::Light> DirectionalLight;
    float DirectionalLightIntensity = 1.0f; // stage setting

    // Process-wide one-shot: raised when a stage has started, consumed by its first frame.
    static bool InitFlg();
    static void SetInitFlg(bool flag) { _initFlg = flag; }
    // Process-wide count of houses put out in the current level.
    static int ArrivalDestinationNum() { return _arrivalDestinationNum; }
    static void SetArrivalDestinationNum(int num) { _arrivalDestinationNum = num; }
    int DestinationsNum() const { return _destinationsNum; }
    void SetDestinationsNum(int num) { _destinationsNum = num; }

    // The clear check, asked by the fire engine on each of its running physics steps.
    void GetGameFlow();
    int GetDestinationName(int index) const;
    engine::GameObject* GetMyTutorial() const { return MyTutorial.Get(); }
    engine::GameObject* GetMyTutorialHand() const { return MyTutorialHand.Get(); }

    // "Clear" has gone to analytics from this stage (sent once per stage instance).
    bool ClearEventSent() const { return clearEventSent_; }

    // Object names and the click binding the controller uses in the game scene.
    static constexpr const char* PIECE_BUTTON_PREFIX = "ImgArrow_";
    static constexpr const char* BTN_PLAY_NAME = "BtnPlay";
    static constexpr const char* LIGHT_NAME = "Directional Light";
    static constexpr const char* TUTORIAL_HAND_NAME = "tutorial";
    static constexpr const char* PLAY_BINDING = "StageControllerScript.PlayerStart";

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // Tests and restarts only: the process-wide flag and count back to their first values.
    static void ResetStatics();

private:
    int playListener_ = 0; // this stage's handler on the Play button
    void PlayerStart();
    void Init();
    void Tutorial();

    int _destinationsNum = 0;
    bool clearEventSent_ = false;
    static bool _initFlg;
    static int _arrivalDestinationNum;
};
