// Quads, fans and triangle lists handed to SDL_RenderGeometry.
#include "engine/backend/sdl/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/TextureAtlas.h"
#include "engine/backend/sdl/TextureCache.h"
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

// Six vertices (a, b, c, a, c, d) that make an upright rectangle on the screen showing an upright or
// quarter-turned part of the picture, in one colour: the rectangle, the picture's part, whether the
// picture lies across (`turned`: the screen's x runs along the picture's v and its y along u, as in the
// picture's transpose) and how that upright or transposed picture is mirrored.
bool UprightQuad(const Vertex* v, bool textured, SDL_FRect& dst, Vec2& uvMin, Vec2& uvMax, int& flip,
                 bool& turned) {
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
    // Going round the corners, each edge keeps either x or y, and u or v with it: the same one of them
    // along every edge of the upright picture, the other one along every edge of the turned one.
    auto edgesKeep = [&](bool across) {
        for (int i = 0; i < 4; ++i) {
            const Vertex& p = *c[i];
            const Vertex& q = *c[(i + 1) % 4];
            const bool sameU = Near(p.uv.x, q.uv.x), sameV = Near(p.uv.y, q.uv.y);
            bool vertical =
                Near(p.pos.x, q.pos.x) && (!textured || (across ? sameV : sameU)) && !Near(p.pos.y, q.pos.y);
            bool horizontal =
                Near(p.pos.y, q.pos.y) && (!textured || (across ? sameU : sameV)) && !Near(p.pos.x, q.pos.x);
            if (!vertical && !horizontal) {
                return false;
            }
        }
        return true;
    };
    turned = false;
    if (!edgesKeep(false)) {
        if (!textured || !edgesKeep(true)) {
            return false;
        }
        turned = true;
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
    // The corner at the left edge and the top edge say whether the (upright or transposed) picture is
    // mirrored.
    const Vertex* left = c[0];
    const Vertex* top = c[0];
    for (const Vertex* q : c) {
        left = q->pos.x < left->pos.x ? q : left;
        top = q->pos.y < top->pos.y ? q : top;
    }
    flip = SDL_FLIP_NONE;
    if (!turned) {
        flip |= Near(left->uv.x, uvMin.x) ? 0 : SDL_FLIP_HORIZONTAL;
        flip |= Near(top->uv.y, uvMin.y) ? 0 : SDL_FLIP_VERTICAL;
    } else {
        flip |= Near(left->uv.y, uvMin.y) ? 0 : SDL_FLIP_HORIZONTAL;
        flip |= Near(top->uv.x, uvMin.x) ? 0 : SDL_FLIP_VERTICAL;
    }
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// SDL's software renderer remakes a surface's blit set-up (an allocation) whenever a copy of it
// switches colour or alpha modulation on or off, or switches between a scaled and an unscaled copy,
// since the last one, and a mirrored copy makes four scratch surfaces each time. A picture drawn both
// tinted and plain in a frame (a text and its shadow, a puff fading in), at its own size and stretched
// (a nine-slice's corners and edges, a tile seen at two sizes) or mirrored would cost that on every
// copy. So modulation only ever switches one way, once in a texture's life: a picture once copied
// tinted keeps a tint (a plain copy of it is tinted by one step in 255, which no eye sees), once
// copied translucent keeps an alpha (the same); the tint lives in the texture's own modulation, left
// set after each copy (the triangle path takes its tint from the vertices and leaves the blit alone).
// And a picture copied both scaled and at its own size, mirrored or turned by a quarter, gets a second
// texture for the other kind of copy, made once: the painter's copies of a texture hang from its user
// data (which nothing else uses) and go with it (DestroyTexture).
struct Copies {
    bool scaled = false;           // the texture itself serves scaled copies, `other` the rest
    SDL_Texture* other = nullptr;  // the other kind of copy
    SDL_Texture* mirrored[3] = {}; // mirrored left to right, top to bottom, both
    SDL_Texture* turned[4] = {};   // transposed, then mirrored as `mirrored` (index: the flip)
    // Drawn at an angle other than a quarter: a picture that spins passes a quarter turn now and then,
    // and is kept on the triangles there instead of getting a turned copy in the middle of its motion.
    bool spins = false;
};
// The user data of a texture that has been copied scaled and has no Copies yet.
char kScaled = 0;

Copies* CopiesOf(SDL_Texture* texture, bool make) {
    void* data = SDL_GetTextureUserData(texture);
    if (data != nullptr && data != &kScaled) {
        return static_cast<Copies*>(data);
    }
    if (!make) {
        return nullptr;
    }
    auto* copies = new Copies;
    copies->scaled = data == &kScaled;
    SDL_SetTextureUserData(texture, copies);
    return copies;
}

// A copy of `texture`'s pixels in a texture of its own, mirrored by `flip`, or transposed and then
// mirrored by `flip` (`across`: its rows are the picture's columns, made from the pixels read back from
// an upright copy); nullptr when the renderer cannot draw into textures.
SDL_Texture* Duplicate(SDL_Renderer* renderer, SDL_Texture* texture, int flip, bool across = false) {
    int w = 0, h = 0;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(texture, &format, nullptr, &w, &h);
    if (SDL_BYTESPERPIXEL(format) != 4 || !SDL_ISPIXELFORMAT_PACKED(format)) {
        format = SDL_PIXELFORMAT_ARGB8888;
    }
    std::vector<Uint32> pixels;
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (copy == nullptr) {
        return nullptr;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    bool ok = SDL_SetRenderTarget(renderer, copy) == 0;
    if (ok) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        const SDL_Rect all{0, 0, w, h};
        ok = SDL_RenderCopyEx(renderer, texture, &all, &all, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(across ? SDL_FLIP_NONE : flip)) == 0;
        if (ok && across) {
            pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            ok = SDL_RenderReadPixels(renderer, nullptr, format, pixels.data(), w * 4) == 0;
        }
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
        SDL_SetRenderTarget(renderer, target);
        if (target != nullptr) {
            SDL_RenderSetScale(renderer, sx, sy);
            SDL_RenderSetViewport(renderer, &viewport);
        }
    }
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    if (across) {
        SDL_DestroyTexture(copy);
        // Pixel (x, y) of the transposed picture is (y, x) of the upright one, before mirroring.
        std::vector<Uint32> out(pixels.size());
        for (int y = 0; y < w; ++y) {
            const int column = (flip & SDL_FLIP_VERTICAL) ? w - 1 - y : y;
            for (int x = 0; x < h; ++x) {
                const int row = (flip & SDL_FLIP_HORIZONTAL) ? h - 1 - x : x;
                out[static_cast<size_t>(y) * h + x] = pixels[static_cast<size_t>(row) * w + column];
            }
        }
        copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, h, w);
        if (copy == nullptr) {
            return nullptr;
        }
        if (SDL_UpdateTexture(copy, nullptr, out.data(), h * 4) != 0) {
            SDL_DestroyTexture(copy);
            return nullptr;
        }
    }
    SDL_SetTextureBlendMode(copy, blend);
    return copy;
}

// A picture without translucent pixels is kept unblended on the software renderer (a plain copy of
// rows, see TextureCache); once drawn faded it blends from then on, for the same reason.
void BlendWhenFaded(SDL_Texture* texture, bool faded) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (faded && SDL_GetTextureBlendMode(texture, &mode) == 0 && mode == SDL_BLENDMODE_NONE) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

void KeepModulation(SDL_Texture* texture, SDL_Color& k) {
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    if ((r & g & b) != 255 && (k.r & k.g & k.b) == 255) {
        k.b = 254;
    }
    if (a != 255 && k.a == 255) {
        k.a = 254;
    }
}

} // namespace

void DestroyTexture(SDL_Texture* texture) {
    if (texture == nullptr) {
        return;
    }
    if (Copies* copies = CopiesOf(texture, false)) {
        DestroyTexture(copies->other);
        for (SDL_Texture* m : copies->mirrored) {
            DestroyTexture(m);
        }
        for (SDL_Texture* t : copies->turned) {
            DestroyTexture(t);
        }
        delete copies;
    }
    SDL_DestroyTexture(texture);
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer), software_(IsSoftwareRenderer(renderer)) {}

Painter::~Painter() {
    DestroyTexture(white_);
}

SDL_Texture* Painter::Source(SDL_Texture* texture, int flip, bool scaled, bool turned) const {
    if (turned) {
        Copies* copies = CopiesOf(texture, true);
        SDL_Texture*& across = copies->turned[flip];
        if (across == nullptr) {
            across = Duplicate(renderer_, texture, flip, true);
        }
        return across != nullptr ? Source(across, SDL_FLIP_NONE, scaled, false) : nullptr;
    }
    if (flip != SDL_FLIP_NONE) {
        Copies* copies = CopiesOf(texture, true);
        SDL_Texture*& mirrored = copies->mirrored[flip - 1];
        if (mirrored == nullptr) {
            mirrored = Duplicate(renderer_, texture, flip);
        }
        return mirrored != nullptr ? Source(mirrored, SDL_FLIP_NONE, scaled, false) : nullptr;
    }
    Copies* copies = CopiesOf(texture, false);
    if (copies == nullptr) {
        const bool markedScaled = SDL_GetTextureUserData(texture) == &kScaled;
        if (scaled || !markedScaled) {
            if (scaled) {
                SDL_SetTextureUserData(texture,
                                       &kScaled); // a picture copied at its own size until now switches once
            }
            return texture;
        }
        copies = CopiesOf(texture, true);
    }
    if (scaled == copies->scaled) {
        return texture;
    }
    if (copies->other == nullptr) {
        copies->other = Duplicate(renderer_, texture, SDL_FLIP_NONE);
    }
    return copies->other;
}

SDL_Texture* Painter::White() const {
    if (white_ == nullptr) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (white_ != nullptr) {
            const Uint32 pixel = 0xffffffffu;
            SDL_UpdateTexture(white_, nullptr, &pixel, sizeof pixel);
            SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        }
    }
    return white_;
}

void Painter::Triangles(std::span<const Vertex> vertices, SDL_Texture* texture) const {
    if (vertices.empty()) {
        return;
    }
    std::vector<SDL_Vertex>& v = sdlVertices_;
    v.clear();
    const bool software = software_;
    // A picture on the atlas is drawn from its page (its texture coordinates moved to its place there),
    // and so is a plain fill, from the white spot: the bound texture then stays the same.
    const TextureAtlas::View* view = nullptr;
    if (atlas_ != nullptr) {
        view = texture != nullptr ? atlas_->Find(texture) : atlas_->White();
        if (view != nullptr) {
            texture = view->page;
        }
    }
    // On the software renderer opaque fills are drawn without blending, and translucent ones as the
    // tinted white pixel: a blended fill triangle costs it a scratch surface (four allocations) and a
    // second pass, a textured one neither. (GL gains nothing from either.)
    bool opaque = true;
    auto flush = [&] {
        if (v.empty()) {
            return;
        }
        const bool plain = software && texture == nullptr && opaque;
        SDL_Texture* drawn = software && texture == nullptr && !opaque ? White() : texture;
        if (software && drawn != nullptr) {
            // SDL's software renderer turns two textured triangles that make an exact screen rectangle
            // into a copy of its own, which for a turned or linearly scaled picture goes through
            // scratch surfaces: a hundredth of a pixel on each triangle's first corner keeps them
            // triangles.
            for (size_t at = 0; at < v.size(); at += 3) {
                v[at].position.x += 0.01f;
            }
        }
        if (plain) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        }
        if (software && texture != nullptr) {
            BlendWhenFaded(texture, !opaque);
        }
        SDL_RenderGeometry(renderer_, drawn, v.data(), static_cast<int>(v.size()), nullptr, 0);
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
    // On the software renderer an upright picture goes through SDL_RenderCopy and a plain upright
    // rectangle through SDL_RenderFillRect: it blits and fills rectangles with its specialised (SIMD)
    // loops, many times faster than its per-pixel triangle path with tint and blending. A mirrored or
    // quarter-turned picture is copied from a mirrored or turned copy of it made once (SDL's own
    // mirrored or turned copy makes scratch surfaces on every call).
    // GL keeps the batched triangles: one draw call per run, where rectangles would be one each. True
    // when the six vertices from `i` were drawn (or are less than a pixel wide).
    auto rectangle = [&](size_t i) {
        SDL_FRect dst;
        Vec2 uvMin, uvMax;
        int flip = 0;
        bool turned = false;
        if (!UprightQuad(&vertices[i], texture != nullptr, dst, uvMin, uvMax, flip, turned)) {
            if (texture != nullptr) {
                CopiesOf(texture, true)->spins = true;
            }
            return false;
        }
        if (turned) {
            if (const Copies* copies = CopiesOf(texture, false); copies != nullptr && copies->spins) {
                return false;
            }
        }
        // Whole output pixels, so that neighbouring parts of a picture meet without a seam (the
        // software renderer truncates scaled rectangles to whole pixels on its own).
        float sx = 1.0f, sy = 1.0f;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        auto snap = [](float logical, float scale, float& start, float& size, float extent) {
            float a = std::round(logical * scale);
            float b = std::round((logical + extent) * scale);
            start = (a + (a < 0 ? -1e-3f : 1e-3f)) / scale;
            size = (b - a + 1e-3f) / scale;
            return static_cast<int>(b - a);
        };
        const int outW = sx > 0 ? snap(dst.x, sx, dst.x, dst.w, dst.w) : 0;
        const int outH = sy > 0 ? snap(dst.y, sy, dst.y, dst.h, dst.h) : 0;
        if (outW <= 0 || outH <= 0) {
            return true; // less than a pixel wide
        }
        SDL_Color k = ToSdl(vertices[i].color);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (k.a == 0 &&
            (texture == nullptr || (SDL_GetTextureBlendMode(texture, &mode) == 0 &&
                                    (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE)))) {
            return true; // blends nothing in (a fade's first or last frame)
        }
        if (texture == nullptr) {
            // A plain rectangle: a fill (a translucent one blends), without the triangle path.
            flush();
            SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
            if (k.a == 255) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            }
            SDL_RenderFillRectF(renderer_, &dst);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return true;
        }
        // In the transposed picture's pixels when the picture lies across.
        const int sourceWidth = turned ? textureHeight : textureWidth;
        const int sourceHeight = turned ? textureWidth : textureHeight;
        const Vec2 from = turned ? Vec2{uvMin.y, uvMin.x} : uvMin;
        const Vec2 to = turned ? Vec2{uvMax.y, uvMax.x} : uvMax;
        SDL_Rect src{static_cast<int>(std::lround(from.x * sourceWidth)),
                     static_cast<int>(std::lround(from.y * sourceHeight)), 0, 0};
        src.w = std::max(1, static_cast<int>(std::lround(to.x * sourceWidth)) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(to.y * sourceHeight)) - src.y);
        const bool scaled = outW != src.w || outH != src.h;
        // An opaque picture drawn tinted is copied from a tinted copy of it (a plain copy of rows).
        SDL_Texture* picture = texture;
        if (tints_ != nullptr && k.a == 255 && (k.r & k.g & k.b) != 255) {
            if (SDL_Texture* tinted = tints_->Tinted(texture, k.r, k.g, k.b)) {
                picture = tinted;
                k.r = k.g = k.b = 255;
            }
        }
        SDL_Texture* source = Source(picture, flip, scaled, turned);
        if (source == nullptr) {
            return false; // the triangles then
        }
        if (flip & SDL_FLIP_HORIZONTAL) {
            src.x = sourceWidth - src.x - src.w;
        }
        if (flip & SDL_FLIP_VERTICAL) {
            src.y = sourceHeight - src.y - src.h;
        }
        KeepModulation(source, k);
        BlendWhenFaded(source, k.a < 255);
        flush();
        // Sampled nearest, as the software renderer's triangles always are: its linear scaling of a
        // blended picture goes through two scratch surfaces per rectangle. The tint stays set.
        SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
        SDL_SetTextureColorMod(source, k.r, k.g, k.b);
        SDL_SetTextureAlphaMod(source, k.a);
        SDL_RenderCopyF(renderer_, source, &src, &dst);
        return true;
    };
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (software && i % 6 == 0 && i + 6 <= vertices.size() && rectangle(i)) {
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
    // As plain quads, so that on GL they are drawn from the atlas's white spot like every other fill.
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            const float x0 = static_cast<float>(bar.x), y0 = static_cast<float>(bar.y);
            const float x1 = x0 + static_cast<float>(bar.w), y1 = y0 + static_cast<float>(bar.h);
            const Vec2 corners[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
            Quad(corners, color);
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
    const Vertex quad[6] = {ll, ul, ur, ll, ur, lr};
    Triangles(quad, texture);
}

void Painter::Disc(Vec2 centre, float radius, Color color, float inner, int segments) const {
    std::vector<Vertex>& v = scratch_;
    v.clear();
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
