// Quads, fans and triangle lists handed to SDL_RenderGeometry.
#include "engine/backend/sdl/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/TextureAtlas.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

namespace {

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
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

namespace {

bool Near(float a, float b) {
    return std::fabs(a - b) < 0.02f;
}

bool Same(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

// Six vertices (a, b, c, a, c, d) that make an upright rectangle on the screen showing an upright part
// of the picture, in one colour: the rectangle, the picture's part and how it is mirrored.
bool UprightQuad(const Vertex* v, bool textured, SDL_FRect& dst, Vec2& uvMin, Vec2& uvMax, int& flip) {
    if (!Same(v[0], v[3]) || !Same(v[2], v[4])) {
        return false;
    }
    const Vertex* c[4] = {&v[0], &v[1], &v[2], &v[5]};
    for (const Vertex* q : c) {
        const Color& k = q->color;
        const Color& k0 = v[0].color;
        if (k.r != k0.r || k.g != k0.g || k.b != k0.b || k.a != k0.a) {
            return false;
        }
    }
    // Going round the corners, each edge keeps either x or y, and u or v with it.
    for (int i = 0; i < 4; ++i) {
        const Vertex& p = *c[i];
        const Vertex& q = *c[(i + 1) % 4];
        bool vertical =
            Near(p.pos.x, q.pos.x) && (!textured || Near(p.uv.x, q.uv.x)) && !Near(p.pos.y, q.pos.y);
        bool horizontal =
            Near(p.pos.y, q.pos.y) && (!textured || Near(p.uv.y, q.uv.y)) && !Near(p.pos.x, q.pos.x);
        if (!vertical && !horizontal) {
            return false;
        }
    }
    float x0 = std::min({c[0]->pos.x, c[1]->pos.x, c[2]->pos.x, c[3]->pos.x});
    float x1 = std::max({c[0]->pos.x, c[1]->pos.x, c[2]->pos.x, c[3]->pos.x});
    float y0 = std::min({c[0]->pos.y, c[1]->pos.y, c[2]->pos.y, c[3]->pos.y});
    float y1 = std::max({c[0]->pos.y, c[1]->pos.y, c[2]->pos.y, c[3]->pos.y});
    uvMin = {std::min({c[0]->uv.x, c[1]->uv.x, c[2]->uv.x, c[3]->uv.x}),
             std::min({c[0]->uv.y, c[1]->uv.y, c[2]->uv.y, c[3]->uv.y})};
    uvMax = {std::max({c[0]->uv.x, c[1]->uv.x, c[2]->uv.x, c[3]->uv.x}),
             std::max({c[0]->uv.y, c[1]->uv.y, c[2]->uv.y, c[3]->uv.y})};
    if (textured && (uvMin.x < -1e-4f || uvMin.y < -1e-4f || uvMax.x > 1.0001f || uvMax.y > 1.0001f ||
                     uvMax.x - uvMin.x < 1e-4f || uvMax.y - uvMin.y < 1e-4f)) {
        return false;
    }
    // The corner at the left edge and the top edge say whether the picture is mirrored.
    const Vertex* left = c[0];
    const Vertex* top = c[0];
    for (const Vertex* q : c) {
        left = q->pos.x < left->pos.x ? q : left;
        top = q->pos.y < top->pos.y ? q : top;
    }
    flip = SDL_FLIP_NONE;
    flip |= Near(left->uv.x, uvMin.x) ? 0 : SDL_FLIP_HORIZONTAL;
    flip |= Near(top->uv.y, uvMin.y) ? 0 : SDL_FLIP_VERTICAL;
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// A picture without translucent pixels is kept unblended on the software renderer (a plain copy of
// rows); drawn faded, it blends for that draw.
class FadeBlend {
public:
    FadeBlend(SDL_Texture* texture, bool faded) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (faded && texture != nullptr && SDL_GetTextureBlendMode(texture, &mode) == 0 &&
            mode == SDL_BLENDMODE_NONE) {
            texture_ = texture;
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    ~FadeBlend() {
        if (texture_ != nullptr) {
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        }
    }
    FadeBlend(const FadeBlend&) = delete;
    FadeBlend& operator=(const FadeBlend&) = delete;

private:
    SDL_Texture* texture_ = nullptr;
};

} // namespace

void Painter::Triangles(const std::vector<Vertex>& vertices, SDL_Texture* texture) const {
    if (vertices.empty()) {
        return;
    }
    static std::vector<SDL_Vertex> v; // reused: the drawers call from the main thread only
    v.clear();
    SDL_RendererInfo info;
    const bool software =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A picture on the atlas is drawn from its page (its texture coordinates moved to its place there),
    // and so is a plain fill, from the white spot: the bound texture then stays the same.
    const TextureAtlas::View* view = nullptr;
    if (atlas_ != nullptr) {
        view = texture != nullptr ? atlas_->Find(texture) : atlas_->White();
        if (view != nullptr) {
            texture = view->page;
        }
    }
    // On the software renderer opaque fills are drawn without blending: a blended fill triangle costs
    // it a scratch surface and a second pass. (GL gains nothing from it.)
    bool opaque = true;
    auto flush = [&] {
        if (v.empty()) {
            return;
        }
        const bool plain = software && texture == nullptr && opaque;
        if (plain) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        }
        FadeBlend fade(texture, !opaque);
        SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
        if (plain) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        v.clear();
        opaque = true;
    };
    int textureWidth = 0, textureHeight = 0;
    if (texture != nullptr) {
        SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        // On the software renderer an upright picture goes through SDL_RenderCopy and a plain upright
        // rectangle through SDL_RenderFillRect: it blits and fills rectangles with its specialised
        // (SIMD) loops, many times faster than its per-pixel triangle path with tint and blending.
        // GL keeps the batched triangles: one draw call per run, where rectangles would be one each.
        SDL_FRect dst;
        Vec2 uvMin, uvMax;
        int flip = 0;
        if (software && i % 6 == 0 && i + 6 <= vertices.size() &&
            UprightQuad(&vertices[i], texture != nullptr, dst, uvMin, uvMax, flip)) {
            // Whole output pixels, so that neighbouring parts of a picture meet without a seam (the
            // software renderer truncates scaled rectangles to whole pixels on its own).
            float sx = 1.0f, sy = 1.0f;
            SDL_RenderGetScale(renderer_, &sx, &sy);
            auto snap = [](float logical, float scale, float& start, float& size, float extent) {
                float a = std::round(logical * scale);
                float b = std::round((logical + extent) * scale);
                start = (a + (a < 0 ? -1e-3f : 1e-3f)) / scale;
                size = (b - a + 1e-3f) / scale;
                return b > a;
            };
            if (sx <= 0 || sy <= 0 || !snap(dst.x, sx, dst.x, dst.w, dst.w) ||
                !snap(dst.y, sy, dst.y, dst.h, dst.h)) {
                i += 5;
                continue; // less than a pixel wide
            }
            flush();
            SDL_Color k = ToSdl(vertices[i].color);
            if (texture == nullptr) {
                // A plain rectangle: a fill (a translucent one blends), without the triangle path.
                SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
                if (software && k.a == 255) {
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                }
                SDL_RenderFillRectF(renderer_, &dst);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                i += 5;
                continue;
            }
            SDL_Rect src{static_cast<int>(std::lround(uvMin.x * textureWidth)),
                         static_cast<int>(std::lround(uvMin.y * textureHeight)), 0, 0};
            src.w = std::max(1, static_cast<int>(std::lround(uvMax.x * textureWidth)) - src.x);
            src.h = std::max(1, static_cast<int>(std::lround(uvMax.y * textureHeight)) - src.y);
            if (software) {
                // Sampled nearest, as the software renderer's triangles always are: its linear
                // scaling of a blended picture goes through two scratch surfaces per rectangle.
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            }
            SDL_SetTextureColorMod(texture, k.r, k.g, k.b);
            SDL_SetTextureAlphaMod(texture, k.a);
            FadeBlend fade(texture, k.a < 255);
            if (flip == SDL_FLIP_NONE) {
                // The software renderer blits a plain copy straight into the frame; a copy with a
                // flip goes through scratch surfaces for scaling and turning, several times slower.
                SDL_RenderCopyF(renderer_, texture, &src, &dst);
            } else {
                SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            }
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            i += 5;
            continue;
        }
        SDL_Vertex out;
        out.position = {vertices[i].pos.x, vertices[i].pos.y};
        out.color = ToSdl(vertices[i].color);
        out.tex_coord = {vertices[i].uv.x, vertices[i].uv.y};
        if (view != nullptr) {
            out.tex_coord = {view->u0 + (view->u1 - view->u0) * std::clamp(out.tex_coord.x, 0.0f, 1.0f),
                             view->v0 + (view->v1 - view->v0) * std::clamp(out.tex_coord.y, 0.0f, 1.0f)};
        }
        opaque = opaque && out.color.a == 255;
        v.push_back(out);
    }
    flush();
}

void Painter::FillBars(Color color) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return;
    }
    const float scale = OutputScale();
    const int shownW = static_cast<int>(std::lround(Canvas::kDesignWidth * scale));
    const int shownH = static_cast<int>(std::lround(Canvas::kDesignHeight * scale));
    const int x = (w - shownW) / 2, y = (h - shownH) / 2;
    SDL_Rect bars[4] = {{0, 0, x, h},
                        {x + shownW, 0, w - x - shownW, h},
                        {x, 0, shownW, y},
                        {x, y + shownH, shownW, h - y - shownH}};
    // The bars lie outside the logical viewport: fill them in output pixels.
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_Color k = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_RenderFillRect(renderer_, &bar);
        }
    }
    SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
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
