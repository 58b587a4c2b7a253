// Lights: the scene's light sources (state for the drawer).
//
// Contract. Plain state. A directional light shines along its object's local +Z.
#pragma once

#include "engine/core/Object.h"

namespace engine {

class Light : public Behaviour {
    ENGINE_COMPONENT(Light)
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Directional;
    float intensity = 1.0f;
    Color color = Color::White();
    float range = 10.0f; // point and spot lights
};

} // namespace engine
