// The fire engine: drives along one axis, turns toward its heading, crashes, sprays and fails the level.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {
class Rigidbody;
class AudioSource;
} // namespace engine

class StageControllerScript;

class PlayerScript : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerScript)
public:
    enum class E_PLAYER_MOVE_DIRECTION : int32_t {
        MOVE_UP = 0,
        MOVE_DOWN = 1,
        MOVE_LEFT = 2,
        MOVE_RIGHT = 3,
    };
    enum class E_PLAYER_MODE : int32_t {
        NO_START = 0,
        SATRT = 1,
    };

    static constexpr float PLAYER_ROTA_SPEED = 2.0f;
    static constexpr float D_UP = 0.0f;
    static constexpr float D_DOWN = 180.0f;
    static constexpr float D_LEFT = 90.0f;
    static constexpr float D_RIGHT = 270.0f;

    engine::Handle<engine::Rigidbody> Rg;
    float MoveSpeed = 100.0f;   // template data; only the turn rate uses it
    engine::ObjectHandle Water; // template data: inactive water jet, copied for each spray
    engine::ObjectHandle TempWater;
    float PLAYER_SPEED = 4.0f;
    engine::TemplateRef Effect; // template data: explosion
    engine::ObjectHandle TempEffect;
    engine::TemplateRef EffectSmoke; // template data: smoke after a crash
    engine::ObjectHandle TempEffectSmoke;
    engine::Handle<engine::AudioSource> PlayerSound;
    engine::AudioClipPtr Explosion; // template data
    engine::AudioClipPtr Siren;     // template data
    engine::Handle<StageControllerScript> StageController;
    bool IsMove = true;

    // Shared by every engine; read by tiles, corners, piece buttons and houses.
    static E_PLAYER_MODE PlayerMode;

    int MoveDirection() const { return _movedirection; }
    void SetMoveDirection(int direction) { _movedirection = direction; }
    // One-shot: returns the flag and clears it.
    bool InitFlg();
    void SetInitFlg(bool flag) { _initFlg = flag; }
    static bool PlayerTransitCountLimitFlg() { return _playerTransitCountLimitFlg; }
    static void SetPlayerTransitCountLimitFlg(bool flag) { _playerTransitCountLimitFlg = flag; }

    // Aims a fresh water jet at a house: `angle` degrees about Z.
    void WaterRotation(float angle);
    // Stands still for `time` seconds, then drives on.
    void StopPlayer(float time);

    // "Failed" has gone to analytics from this engine (sent once per stage instance).
    bool FailedEventSent() const { return failedEventSent_; }

    static constexpr const char* STAGE_TAG_NAME = "Stage";

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The water jet lives outside the engine (under the "Stage" object): it goes with the engine.
    void OnDestroy() override;

    // Tests and restarts only: the shared mode and the crossing-limit flag back to their zero values.
    static void ResetStatics();

private:
    void StartSiren();
    void StopSiren();
    void Move();
    void PlayerRotation();
    void PlayerStart();
    void PlayerGameFailed();
    void SendFailedEvent();
    static float HeadingOf(int direction);

    int _movedirection = static_cast<int>(E_PLAYER_MOVE_DIRECTION::MOVE_UP);
    bool _initFlg = false;
    bool failedEventSent_ = false;
    static bool _playerTransitCountLimitFlg;
};
