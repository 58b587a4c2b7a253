// A corner of the road: turns the fire engine from one side into the other at the corner's centre.
//
// The corner object carries this behaviour and a trigger BoxCollider that the engine's collider enters
// (on "Ignore Raycast"); the scene sets RoadTurnType. The engine's heading is its local Euler Z.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

class PlayerScript;

class RoadTurnScript : public engine::Behaviour {
    ENGINE_COMPONENT(RoadTurnScript)
public:
    // The value is the heading, in degrees, of an engine entering through the corner's first side.
    enum class E_ROAD_TURN_TYPE : int32_t {
        UPPER_LEFT = 0,
        LOWER_LEFT = 90,
        LOWER_RIGHT = 180,
        UPPER_RIGHT = 270,
    };
    enum class DIRECTION : int32_t {
        UP = 0,
        DOWN = 1,
        LEFT = 2,
        RIGHT = 3,
    };

    E_ROAD_TURN_TYPE RoadTurnType = E_ROAD_TURN_TYPE::UPPER_LEFT; // scene data
    engine::Handle<PlayerScript> Player;                          // the engine that last entered the corner
    float CalculationAngle = 0.0f; // RoadTurnType minus the engine's heading, as last computed
    bool HitFlg = false;           // an entry that has not turned the engine yet
    engine::ObjectHandle PlyObj;   // the engine's object, from its last entry

    void Start() override;
    void Update() override;
    // The centre test on every physics step as well, so that a long frame (several steps) cannot
    // carry the engine through the corner's centre window unturned.
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Turns and lines up an engine within the centre window.
    void CentreCheck();
    // The direction a corner of `type` gives an engine whose heading differs from the type by `angle`.
    static DIRECTION TurnDirection(E_ROAD_TURN_TYPE type, float angle);
};
