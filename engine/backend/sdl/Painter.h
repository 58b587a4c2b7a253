// Drawing primitives over SDL_RenderGeometry: tinted and textured quads, subdivided grids, fans. On the
// software renderer upright rectangles among them (showing a picture upright, mirrored or turned by a
// quarter) go through SDL_RenderCopy and SDL_RenderFillRect.
// Nothing here allocates once its scratch buffers have grown (and on the software renderer it keeps
// away from SDL's paths that make scratch surfaces per call: mirrored copies, blended fill triangles).
//
// Contract. Coordinates are the renderer's logical pixels (1080 x 1920, origin top left, Y down).
// Corners of a quad are given lower left, upper left, upper right, lower right as seen on the screen,
// with texture coordinates (0, 0) at the upper left of the picture.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

class TextureAtlas;
class TextureCache;

struct Vertex {
    Vec2 pos;
    Color color;
    Vec2 uv;
};

// Destroys a texture with the copies of it the painter made for the software renderer; textures the
// painter draws are destroyed through this.
void DestroyTexture(SDL_Texture* texture);

// Whether `renderer` is SDL's software renderer (drawing on the CPU into the window's pixels).
bool IsSoftwareRenderer(SDL_Renderer* renderer);

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    SDL_Renderer* Renderer() const { return renderer_; }
    // Whether the renderer is SDL's software renderer (drawing on the CPU into the window's pixels).
    bool Software() const { return software_; }
    // Textures that are handles of this atlas are drawn from their page, and plain fills from its white
    // spot, so that a frame seldom changes the bound texture (nullptr: every texture is its own).
    void UseAtlas(const TextureAtlas* atlas) { atlas_ = atlas; }
    // Opaque pictures drawn tinted on the software renderer are copied from tinted copies this cache
    // keeps (a plain copy of rows instead of a multiply per pixel); nullptr: tinted as they are drawn.
    void UseTints(TextureCache* tints) { tints_ = tints; }

    // Logical pixels to output pixels (for rasterising sprites and text at the size they appear).
    float OutputScale() const;

    void Triangles(std::span<const Vertex> vertices, SDL_Texture* texture) const;
    void Quad(const Vec2 corners[4], Color color, SDL_Texture* texture = nullptr, Vec2 uvMin = {0, 0},
              Vec2 uvMax = {1, 1}) const;
    // The part (s0..s1, t0..t1) of a quad given by its corners, parameters 0..1 from the lower left.
    static Vec2 Lerp4(const Vec2 corners[4], float s, float t);
    // Blends `color` over the bars outside the logical screen (a window that is not 9:16).
    void FillBars(Color color) const;
    // A filled disc (or ring when inner > 0).
    void Disc(Vec2 centre, float radius, Color color, float inner = 0.0f, int segments = 40) const;

private:
    // A white pixel that translucent fills are drawn with on the software renderer.
    SDL_Texture* White() const;
    // The texture to copy `texture` from on the software renderer for a copy transposed (`turned`) or
    // not, then mirrored by `flip`, `scaled` or not (see Copies in Painter.cpp); nullptr: draw it as
    // triangles.
    SDL_Texture* Source(SDL_Texture* texture, int flip, bool scaled, bool turned) const;

    SDL_Renderer* renderer_;
    bool software_ = false;
    const TextureAtlas* atlas_ = nullptr;
    TextureCache* tints_ = nullptr;
    // Kept from call to call so that drawing allocates nothing in a steady frame.
    mutable std::vector<SDL_Vertex> sdlVertices_;
    mutable std::vector<Vertex> scratch_;
    mutable SDL_Texture* white_ = nullptr;
};

} // namespace engine::sdl
