// Holder of the four piece buttons; it has no behaviour of its own.
#pragma once

#include <array>
#include <string>

#include "engine/core/Object.h"

class PieceControllerScript;

class PieceParentScript : public engine::Behaviour {
    ENGINE_COMPONENT(PieceParentScript)
public:
    static constexpr int PIECE_NUM = 4;

    std::array<engine::Handle<PieceControllerScript>, PIECE_NUM> MyPieces{};
    std::string PiecePass = "Arrows/ImgArrow_";
    std::array<std::string, 4> PieceName{"Up", "Down", "Left", "Right"};

    void Start() override {}
    void Update() override {}
};
