// The fire engine: drives, turns toward its heading, crashes into plain houses, fails on zones and loops.
#include "game/vehicle/PlayerScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/services/GAManagerScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/FailureRecord.h"

using Travane::FailureCause;
using Travane::FailureReport;
using Travane::GlobalDataScript;

// Drives the engine one physics step at a time and turns contacts into failures. While the mode is
// SATRT, FixedUpdate calls the stage controller, starts the siren once, then moves and turns the
// engine, or only turns it while IsMove is false. Houses pause it through StopPlayer and
// WaterRotation, and PlayerStart ends the pause. A crash, a zone and the crossing limit all set
// the game mode to FAILED and go through SendFailedEvent. The mode and the limit flag are static
// and outlive an engine, so Start resets them.
PlayerScript::E_PLAYER_MODE PlayerScript::PlayerMode = PlayerScript::E_PLAYER_MODE::NO_START;
bool PlayerScript::_playerTransitCountLimitFlg = false;

namespace {

struct DirectionInfo {
    engine::Vec3 axis;
    float heading;
};

// Velocity axis and heading of a move direction; false outside 0..3.
bool DirectionOf(int direction, DirectionInfo& info) {
    // Heading 0 faces +Y and angles grow counterclockwise, so left is 90 and right is 270. For
    // other values `info` is left unset, and callers must not read it.
    switch (direction) {
    case static_cast<int>(PlayerScript::E_PLAYER_MOVE_DIRECTION::MOVE_UP):
        info = {{0, 1, 0}, PlayerScript::D_UP};
        return true;
    case static_cast<int>(PlayerScript::E_PLAYER_MOVE_DIRECTION::MOVE_DOWN):
        info = {{0, -1, 0}, PlayerScript::D_DOWN};
        return true;
    case static_cast<int>(PlayerScript::E_PLAYER_MOVE_DIRECTION::MOVE_LEFT):
        info = {{-1, 0, 0}, PlayerScript::D_LEFT};
        return true;
    case static_cast<int>(PlayerScript::E_PLAYER_MOVE_DIRECTION::MOVE_RIGHT):
        info = {{1, 0, 0}, PlayerScript::D_RIGHT};
        return true;
    default:
        return false;
    }
}

// Turns `from` toward `to` by at most `maxDegrees`, the shorter way (both unit quaternions); sets
// `reached` when `to` is within that step.
engine::Quat RotateTowards(engine::Quat from, engine::Quat to, float maxDegrees, bool& reached) {
    // The dot product of unit quaternions is the cosine of half the angle between them. A
    // quaternion and its negative are the same rotation, so a negative product means the other
    // sign gives the shorter way.
    float d = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    if (d < 0) {
        to = {-to.x, -to.y, -to.z, -to.w};
        d = -d;
    }
    // Rounding can push the product slightly above 1, where acos would return NaN.
    const float theta = std::acos(std::fmin(d, 1.0f));
    // For a quarter turn d is about 0.707, theta is 45 degrees and the angle is 90.
    const float angle = 2.0f * theta * engine::kRad2Deg;
    reached = angle <= maxDegrees;
    if (reached) {
        return to;
    }
    const float t = maxDegrees / angle;
    // Not zero here: for a step of zero or more, equal rotations have already returned as reached,
    // and theta is at most 90 degrees after the sign flip.
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb,
            from.w * wa + to.w * wb};
}

} // namespace

bool PlayerScript::InitFlg() {
    bool flag = _initFlg;
    _initFlg = false;
    return flag;
}

void PlayerScript::ResetStatics() {
    PlayerMode = E_PLAYER_MODE::NO_START;
    _playerTransitCountLimitFlg = false;
}

void PlayerScript::Awake() {
    // Scene and animation data may call these by name.
    RegisterMethod("StartSiren", [this] { StartSiren(); });
    RegisterMethod("StopSiren", [this] { StopSiren(); });
    RegisterMethod("PlayerStart", [this] { PlayerStart(); });
    RegisterMethod("PlayerGameFailed", [this] { PlayerGameFailed(); });
}

void PlayerScript::Start() {
    SetPlayerTransitCountLimitFlg(false);
    // Record keeps the first cause it is given, so without this a new run would still show the
    // previous failure.
    FailureReport::Clear();
    PlayerSound = GetComponent<engine::AudioSource>();
    Rg = GetComponent<engine::Rigidbody>();
    PlayerMode = E_PLAYER_MODE::NO_START;
    SetMoveDirection(static_cast<int>(E_PLAYER_MOVE_DIRECTION::MOVE_UP));
    SetInitFlg(true);
    IsMove = true;
    if (engine::GameObject* water = Water.Get()) {
        // The jet in Water is only a pattern; WaterRotation activates its copies, never this
        // object.
        water->SetActive(false);
    }
    TempWater.Reset();
    StageController = transform().Root().gameObject().GetComponent<StageControllerScript>();
}

void PlayerScript::FixedUpdate() {
    if (PlayerMode != E_PLAYER_MODE::SATRT) {
        return;
    }
    // Called before the game mode is read, so any change it makes to the mode counts in this same
    // step.
    if (StageController) {
        StageController->GetGameFlow();
    }
    // Reached only after the mode test above, so the one-shot flag lasts until the first running
    // step.
    if (InitFlg()) {
        StartSiren();
    }
    if (GlobalDataScript::GameMode() == GlobalDataScript::E_GAME_MODE::CLEAR) {
        if (Rg) {
            Rg->SetCollisionDetection(engine::CollisionDetectionMode::Discrete);
            Rg->SetIsKinematic(true);
        }
        // Leaving here also skips the crossing-limit test, so that flag cannot fail a level
        // already cleared.
        return;
    }
    if (IsMove) {
        Move();
    } else {
        // A stopped engine still finishes its turn; only the velocity is left alone.
        PlayerRotation();
    }
    // The flag is not lowered here, so this can repeat on later steps; SendFailedEvent still lets
    // only one event out.
    if (PlayerTransitCountLimitFlg()) {
        PlayerGameFailed();
    }
}

void PlayerScript::Move() {
    DirectionInfo info;
    if (!DirectionOf(MoveDirection(), info)) {
        return;
    }
    if (Rg) {
        // The whole velocity is replaced on each step, which removes sideways drift when the
        // direction changes.
        Rg->SetVelocity(info.axis * PLAYER_SPEED);
    }
    PlayerRotation();
}

void PlayerScript::PlayerRotation() {
    DirectionInfo info;
    if (!DirectionOf(MoveDirection(), info)) {
        return;
    }
    engine::Transform& t = transform();
    // With a 0.02 s step this is 0.02 * 100 * 2 = 4 degrees, so a quarter turn takes 23 steps.
    const float maxDelta = t.gameObject().world().time().fixedDeltaTime * MoveSpeed * PLAYER_ROTA_SPEED;
    engine::Vec3 euler = t.LocalEulerAngles();
    if (euler.x == 0.0f && euler.y == 0.0f) {
        // A turn about Z alone stays in Euler angles, so a settled heading reads back exactly.
        float z = engine::MoveTowardsAngle(euler.z, info.heading, maxDelta);
        // An exact arrival is stored untouched; on the way, Repeat360 brings a value such as -4
        // back to 356.
        t.SetLocalEulerAngles({0, 0, z == info.heading ? z : engine::Repeat360(z)});
        return;
    }
    // Tilted about X or Y (a start marker may be): turn the whole rotation, then settle exactly.
    bool reached = false;
    engine::Quat next = RotateTowards(engine::Quat::Euler(euler), engine::Quat::Euler({0, 0, info.heading}),
                                      maxDelta, reached);
    // Once reached, X and Y are exactly zero, so later steps take the simple branch above.
    t.SetLocalEulerAngles(reached ? engine::Vec3{0, 0, info.heading} : next.ToEuler());
}

void PlayerScript::StartSiren() {
    engine::AudioSource* sound = PlayerSound.Get();
    // The siren shares its source with the explosion, so it must not replace a sound that is still
    // playing.
    if (sound == nullptr || sound->IsPlaying()) {
        return;
    }
    sound->clip = Siren;
    sound->Play();
}

void PlayerScript::StopSiren() {
    engine::AudioSource* sound = PlayerSound.Get();
    // Comparing the clip leaves an explosion playing on the same source.
    if (sound != nullptr && sound->clip == Siren) {
        sound->Stop();
    }
}

void PlayerScript::StopPlayer(float time) {
    if (Rg) {
        Rg->SetVelocity({0, 0, 0});
    }
    // Needed along with the zero velocity, since Move would set full speed again on the next step.
    IsMove = false;
    Invoke("PlayerStart", time, [this] { PlayerStart(); });
}

void PlayerScript::PlayerStart() {
    // No velocity is set here; the next FixedUpdate does that through Move.
    IsMove = true;
    if (engine::GameObject* water = TempWater.Get(); water != nullptr && !water->IsDestroyed()) {
        gameObject().world().Destroy(water);
    }
}

void PlayerScript::OnDestroy() {
    // A stage replaced while the engine sprays cancels the restart that would remove the jet.
    if (engine::GameObject* water = TempWater.Get(); water != nullptr && !water->IsDestroyed()) {
        gameObject().world().Destroy(water);
    }
}

void PlayerScript::WaterRotation(float angle) {
    engine::World& w = gameObject().world();
    // A jet left from an earlier spray goes first, because TempWater can track only one.
    if (engine::GameObject* old = TempWater.Get(); old != nullptr && !old->IsDestroyed()) {
        w.Destroy(old);
    }
    TempWater.Reset();
    engine::GameObject* water = Water.Get();
    if (water == nullptr) {
        return;
    }
    // Placed under the stage object, the jet does not turn with the engine. If nothing has the
    // tag, it is created without a parent.
    engine::GameObject* parent = w.FindWithTag(STAGE_TAG_NAME);
    engine::GameObject* jet = w.Instantiate(*water, parent != nullptr ? &parent->transform() : nullptr);
    TempWater = jet;
    engine::Vec3 p = transform().LocalPosition();
    jet->transform().SetPosition({p.x, p.y, p.z - 0.5f});
    jet->transform().SetLocalEulerAngles({0, -180, angle});
    // The copied pattern was switched off in Start, so the copy has to be switched on.
    jet->SetActive(true);
}

void PlayerScript::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& hit = other.gameObject();
    if (hit.CompareTag("House")) {
        // While the explosion from one crash is alive, further house contacts are ignored, so they
        // cannot schedule another failure.
        if (engine::GameObject* live = TempEffect.Get(); live != nullptr && !live->IsDestroyed()) {
            return;
        }
        // The body of a burning house carries the tag too; the house is its parent.
        engine::Transform* house = &hit.transform();
        if (hit.Name() == "HouseBody" && house->Parent() != nullptr) {
            house = house->Parent();
        }
        // Recorded at the moment of impact, although the mode changes a second later. A zone
        // entered in between cannot replace this cause.
        FailureReport::Record(FailureCause::CrashedIntoHouse, house->Position());
        engine::World& w = gameObject().world();
        const engine::Vec3 here = transform().LocalPosition();
        TempEffect = w.Instantiate(Effect, &transform());
        if (engine::GameObject* effect = TempEffect.Get()) {
            effect->transform().SetPosition(here);
            w.Destroy(effect, 3.0f);
        }
        if (engine::AudioSource* sound = PlayerSound.Get()) {
            sound->clip = Explosion;
            sound->Play();
        }
        if (Rg) {
            Rg->SetCollisionDetection(engine::CollisionDetectionMode::Discrete);
            Rg->SetIsKinematic(true);
        }
        // Unlike the explosion, the smoke gets no timed removal; it is a child of the engine.
        TempEffectSmoke = w.Instantiate(EffectSmoke, &transform());
        if (engine::GameObject* smoke = TempEffectSmoke.Get()) {
            smoke->transform().SetPosition(here);
        }
        Invoke("PlayerGameFailed", 1.0f, [this] { PlayerGameFailed(); });
    } else if (hit.CompareTag("Failde")) {
        // Leaving the road fails the level at once, with no delay as after a crash.
        FailureReport::Record(FailureCause::LeftRoad, hit.transform().Position());
        GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::FAILED);
        SendFailedEvent();
    }
}

void PlayerScript::PlayerGameFailed() {
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::FAILED);
    SendFailedEvent();
}

void PlayerScript::SendFailedEvent() {
    // The mode is written on every failure; the analytics event goes out once per engine, which
    // lives exactly as long as its stage.
    if (failedEventSent_) {
        return;
    }
    // Set before the manager is looked up, so if there is none the event is not tried again on a
    // later failure.
    failedEventSent_ = true;
    if (GAManagerScript::instance != nullptr) {
        GAManagerScript::instance->GACompleteEventSend("Failed");
    }
}
