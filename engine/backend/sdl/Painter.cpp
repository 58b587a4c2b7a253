// Quads, fans and triangle lists handed to SDL_RenderGeometry.
#include "engine/backend/sdl/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine::sdl {

namespace {

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

} // namespace

float Painter::OutputScale() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0) {
        return 1.0f;
    }
    return std::min(w / Canvas::kDesignWidth, h / Canvas::kDesignHeight);
}

void Painter::Triangles(const std::vector<Vertex>& vertices, SDL_Texture* texture) const {
    if (vertices.empty()) {
        return;
    }
    std::vector<SDL_Vertex> v(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        v[i].position = {vertices[i].pos.x, vertices[i].pos.y};
        v[i].color = ToSdl(vertices[i].color);
        v[i].tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
    }
    SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

Vec2 Painter::Lerp4(const Vec2 c[4], float s, float t) {
    Vec2 bottom = c[0] + (c[3] - c[0]) * s;
    Vec2 top = c[1] + (c[2] - c[1]) * s;
    return bottom + (top - bottom) * t;
}

void Painter::Quad(const Vec2 c[4], Color color, SDL_Texture* texture, Vec2 uvMin, Vec2 uvMax) const {
    Vertex ll{c[0], color, {uvMin.x, uvMax.y}};
    Vertex ul{c[1], color, {uvMin.x, uvMin.y}};
    Vertex ur{c[2], color, {uvMax.x, uvMin.y}};
    Vertex lr{c[3], color, {uvMax.x, uvMax.y}};
    Triangles({ll, ul, ur, ll, ur, lr}, texture);
}

void Painter::Disc(Vec2 centre, float radius, Color color, float inner, int segments) const {
    std::vector<Vertex> v;
    v.reserve(static_cast<size_t>(segments) * 6);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * kPi * i / segments;
        float a1 = 2.0f * kPi * (i + 1) / segments;
        Vec2 o0{std::cos(a0), std::sin(a0)};
        Vec2 o1{std::cos(a1), std::sin(a1)};
        if (inner <= 0.0f) {
            v.push_back({centre, color, {0, 0}});
            v.push_back({centre + o0 * radius, color, {0, 0}});
            v.push_back({centre + o1 * radius, color, {0, 0}});
        } else {
            Vec2 a = centre + o0 * inner, b = centre + o0 * radius, c = centre + o1 * radius,
                 d = centre + o1 * inner;
            v.insert(v.end(), {{a, color, {}},
                               {b, color, {}},
                               {c, color, {}},
                               {a, color, {}},
                               {c, color, {}},
                               {d, color, {}}});
        }
    }
    Triangles(v, nullptr);
}

} // namespace engine::sdl
