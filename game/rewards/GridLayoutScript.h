// Lays the children of its object out in a grid of fixed cells, row by row from the top left.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Travane {

class GridLayoutScript : public engine::Behaviour {
    ENGINE_COMPONENT(GridLayoutScript)
public:
    int columns = 3;
    engine::Vec2 cellSize{280.0f, 280.0f};
    engine::Vec2 spacing{40.0f, 40.0f};
    float paddingTop = 20.0f;

    void Update() override { Layout(); }
    // Places every child now (cells created this frame are placed before they are drawn).
    void Layout();
};

} // namespace Travane
