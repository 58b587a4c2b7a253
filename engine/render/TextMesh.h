// 3D text: a string drawn in the world at its object's transform (state for the drawer).
//
// Contract. Plain state; `fontSize` 0 means the font's default size, `characterSize` scales the glyphs in
// world units. Lines are separated by '\n'.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class TextMesh : public Component {
    ENGINE_COMPONENT(TextMesh)
public:
    std::string text;
    int fontSize = 0;
    float characterSize = 1.0f;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::UpperLeft;
    float depthBias = 0.0f; // sorted as if this many units nearer the camera
};

} // namespace engine
