// Draws the UI canvases over the world: images (sprites, tints, fills, nine-slices), texts, the pressed
// and disabled looks of buttons, the caret of a focused input field and UI particle effects.
//
// Contract. Reads the UI state only. Canvases are drawn in the event system's drawing order and each
// tree in hierarchy order, later siblings on top, so what is drawn last is what the pointer hits. A
// plain fill over the whole screen (a panel's dimming) also covers the bars of a window that is not
// 9:16.
#pragma once

#include <string>
#include <vector>

#include "engine/backend/sdl/Painter.h"
#include "engine/core/Math.h"

namespace engine {
class World;
class GameObject;
class Image;
class Text;
class Canvas;
} // namespace engine

namespace engine::sdl {

class TextureCache;
class FontCache;
class EffectDrawer;

class UiDrawer {
public:
    UiDrawer(Painter& painter, TextureCache& textures, FontCache& fonts, EffectDrawer& effects)
        : painter_(painter), textures_(textures), fonts_(fonts), effects_(effects) {}

    void Draw(World& world);

private:
    void DrawTree(World& world, GameObject& object);
    void DrawImage(Image& image);
    void DrawText(Text& text);
    void DrawCaret(World& world, GameObject& object);

    Painter& painter_;
    TextureCache& textures_;
    FontCache& fonts_;
    EffectDrawer& effects_;
    std::vector<Color> screenFills_; // plain fills over the whole screen this frame, in drawing order
    // Kept from frame to frame so that a steady frame allocates nothing.
    std::vector<Vertex> vertices_; // nine-slices and radial fills
    std::string plain_;            // a text without its rich-text tags
    std::vector<Canvas*> canvases_;
};

} // namespace engine::sdl
