// A corner of the road: turns the fire engine once per entry and keeps it on the new lane.
#include "game/puzzle/RoadTurnScript.h"

#include "engine/physics/Collider.h"
#include "game/vehicle/PlayerScript.h"

using engine::Vec3;

namespace {
constexpr float kCentreTolerance = 0.1f;

// The engine's heading about Z in [0, 360), as its local Euler angles report it.
float HeadingOf(const engine::GameObject& obj) {
    return engine::Repeat360(obj.transform().LocalEulerAngles().z);
}
} // namespace

void RoadTurnScript::Start() {
    CalculationAngle = 0.0f;
    HitFlg = false;
    PlyObj = nullptr;
}

void RoadTurnScript::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (!obj.CompareTag("Player")) {
        return;
    }
    CalculationAngle = static_cast<float>(RoadTurnType) - HeadingOf(obj);
    Player = obj.GetComponent<PlayerScript>();
    PlyObj = &obj;
    HitFlg = true;
}

RoadTurnScript::DIRECTION RoadTurnScript::TurnDirection(E_ROAD_TURN_TYPE type, float angle) {
    // An engine entering through the first side has a heading equal to the corner's type; anything
    // else (the second side, or a heading still easing from the last bend) takes the other way out.
    const bool firstSide = angle == 0.0f;
    switch (type) {
    case E_ROAD_TURN_TYPE::UPPER_LEFT:
        return firstSide ? DIRECTION::RIGHT : DIRECTION::DOWN;
    case E_ROAD_TURN_TYPE::LOWER_LEFT:
        return firstSide ? DIRECTION::UP : DIRECTION::RIGHT;
    case E_ROAD_TURN_TYPE::LOWER_RIGHT:
        return firstSide ? DIRECTION::LEFT : DIRECTION::UP;
    case E_ROAD_TURN_TYPE::UPPER_RIGHT:
        return firstSide ? DIRECTION::DOWN : DIRECTION::LEFT;
    }
    return DIRECTION::UP;
}

void RoadTurnScript::Update() {
    CentreCheck();
}

void RoadTurnScript::FixedUpdate() {
    CentreCheck();
}

void RoadTurnScript::CentreCheck() {
    engine::GameObject* ply = PlyObj.Get();
    if (PlayerScript::PlayerMode != PlayerScript::E_PLAYER_MODE::SATRT || ply == nullptr) {
        return;
    }
    const Vec3 mine = transform().LocalPosition();
    const Vec3 theirs = ply->transform().LocalPosition();
    const float distance = Vec3::Distance({mine.x, mine.y, 0.0f}, {theirs.x, theirs.y, 0.0f});
    CalculationAngle = static_cast<float>(RoadTurnType) - HeadingOf(*ply);
    if (!(distance < kCentreTolerance)) {
        return;
    }
    PlayerScript* player = Player.Get();
    if (player == nullptr) {
        return;
    }
    if (HitFlg) {
        HitFlg = false;
        player->SetMoveDirection(static_cast<int>(TurnDirection(RoadTurnType, CalculationAngle)));
    }
    const int direction = player->MoveDirection();
    if (direction == static_cast<int>(DIRECTION::UP) || direction == static_cast<int>(DIRECTION::DOWN)) {
        ply->transform().SetLocalPosition({mine.x, theirs.y, theirs.z});
    } else if (direction == static_cast<int>(DIRECTION::LEFT) ||
               direction == static_cast<int>(DIRECTION::RIGHT)) {
        ply->transform().SetLocalPosition({theirs.x, mine.y, theirs.z});
    }
}
