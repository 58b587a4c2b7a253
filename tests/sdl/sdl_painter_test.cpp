// The painter's rectangle path on the software renderer shows a picture the way its triangles would:
// every quarter turn and mirror of the texture coordinates (of a square and an oblong picture), tints and
// translucency, plain fills.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "engine/backend/sdl/Painter.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::sdl::Vertex;

class SdlPainter : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        // An 8 x 8 picture in quarters: red, green on top; blue, white below.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool right = x >= 4, bottom = y >= 4;
                Uint8 r = !bottom ? (right ? 0 : 255) : (right ? 255 : 0);
                Uint8 g = !bottom ? (right ? 255 : 0) : (right ? 255 : 0);
                Uint8 b = bottom ? 255 : 0;
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, r, g, b, 255);
            }
        }
        texture_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    void TearDown() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    std::array<Uint8, 4> At(int x, int y) {
        SDL_RenderFlush(renderer_);
        Uint32 p = static_cast<Uint32*>(target_->pixels)[y * target_->pitch / 4 + x];
        std::array<Uint8, 4> c{};
        SDL_GetRGBA(p, target_->format, &c[0], &c[1], &c[2], &c[3]);
        return c;
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

TEST_F(SdlPainter, EveryTurnAndMirrorOfAPictureKeepsItsCorners) {
    engine::sdl::Painter painter(renderer_);
    // Screen corners lower left, upper left, upper right, lower right of the square 8..56.
    const Vec2 screen[4] = {{8, 56}, {8, 8}, {56, 8}, {56, 56}};
    const Vec2 sample[4] = {{12, 52}, {12, 12}, {52, 12}, {52, 52}};
    // Texture corners in the same order for the picture upright: (0,1) (0,0) (1,0) (1,1).
    const Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    auto texel = [](Vec2 t) -> std::array<Uint8, 4> {
        bool right = t.x > 0.5f, bottom = t.y > 0.5f;
        if (!bottom) {
            return right ? std::array<Uint8, 4>{0, 255, 0, 255} : std::array<Uint8, 4>{255, 0, 0, 255};
        }
        return right ? std::array<Uint8, 4>{255, 255, 255, 255} : std::array<Uint8, 4>{0, 0, 255, 255};
    };
    for (int turn = 0; turn < 4; ++turn) {
        for (bool mirror : {false, true}) {
            Vec2 t[4];
            for (int k = 0; k < 4; ++k) {
                t[k] = uv[(k + turn) % 4];
                if (mirror) {
                    t[k].x = 1 - t[k].x;
                }
            }
            std::vector<Vertex> v;
            Color white{1, 1, 1, 1};
            Vertex ll{screen[0], white, t[0]}, ul{screen[1], white, t[1]}, ur{screen[2], white, t[2]},
                lr{screen[3], white, t[3]};
            v = {ll, ul, ur, ll, ur, lr};
            Clear();
            painter.Triangles(v, texture_);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(At(static_cast<int>(sample[k].x), static_cast<int>(sample[k].y)), texel(t[k]))
                    << "turn " << turn << (mirror ? " mirrored" : "") << ", corner " << k;
            }
        }
    }
}

// A picture that is not square, drawn turned across at its own size: every pixel comes from the texel
// the texture coordinates at its centre name (rows and columns of the turned copy swapped the right way).
TEST_F(SdlPainter, AnOblongPictureTurnedByAQuarterShowsEveryTexelInItsPlace) {
    constexpr int kW = 6, kH = 3;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(40 * x), static_cast<Uint8>(80 * y), 200, 255);
        }
    }
    SDL_Texture* oblong = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    ASSERT_NE(oblong, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(oblong, SDL_BLENDMODE_BLEND);
    engine::sdl::Painter painter(renderer_);
    // The screen rectangle is kH wide and kW tall: the picture lies across.
    const Vec2 screen[4] = {{10, 10 + kW}, {10, 10}, {10 + kH, 10}, {10 + kH, 10 + kW}};
    // Texture corners for lower left, upper left, upper right, lower right turned a quarter clockwise
    // (the picture's left edge along the screen's top), then the other turns and their mirrors.
    const Vec2 quarter[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    for (int turn : {0, 2}) {
        for (bool mirror : {false, true}) {
            Vec2 t[4];
            for (int k = 0; k < 4; ++k) {
                t[k] = quarter[(k + turn) % 4];
                if (mirror) {
                    t[k].x = 1 - t[k].x;
                }
            }
            const Color white{1, 1, 1, 1};
            const Vertex ll{screen[0], white, t[0]}, ul{screen[1], white, t[1]}, ur{screen[2], white, t[2]},
                lr{screen[3], white, t[3]};
            const std::vector<Vertex> v = {ll, ul, ur, ll, ur, lr};
            Clear();
            painter.Triangles(v, oblong);
            for (int y = 0; y < kW; ++y) {
                for (int x = 0; x < kH; ++x) {
                    // Parameters of the pixel's centre from the lower left corner.
                    const float a = (x + 0.5f) / kH, b = 1 - (y + 0.5f) / kW;
                    const Vec2 bottom = t[0] + (t[3] - t[0]) * a, top = t[1] + (t[2] - t[1]) * a;
                    const Vec2 uv = bottom + (top - bottom) * b;
                    const int u = static_cast<int>(uv.x * kW), w = static_cast<int>(uv.y * kH);
                    const std::array<Uint8, 4> expected{static_cast<Uint8>(40 * u),
                                                        static_cast<Uint8>(80 * w), 200, 255};
                    EXPECT_EQ(At(10 + x, 10 + y), expected)
                        << "turn " << turn << (mirror ? " mirrored" : "") << ", pixel " << x << "," << y;
                }
            }
        }
    }
    engine::sdl::DestroyTexture(oblong);
}

TEST_F(SdlPainter, TintTranslucencyAndPlainFillsBlendAsTheyShould) {
    engine::sdl::Painter painter(renderer_);
    const Vec2 quad[4] = {{0, 64}, {0, 0}, {64, 0}, {64, 64}};
    struct Case {
        const char* what;
        SDL_Texture* texture;
        Color color;
        std::array<Uint8, 4> expected; // at the picture's white (lower right) texel
    };
    const Case cases[] = {
        {"tinted picture", texture_, {1, 0.5f, 0, 1}, {255, 128, 0, 255}},
        {"half-transparent picture over black", texture_, {1, 1, 1, 0.5f}, {128, 128, 128, 255}},
        {"opaque fill", nullptr, {0, 1, 0, 1}, {0, 255, 0, 255}},
        {"half-transparent fill over black", nullptr, {1, 0, 0, 0.5f}, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        Clear();
        painter.Quad(quad, c.color, c.texture);
        auto got = At(48, 48);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 2) << c.what << ", channel " << i;
        }
    }
}

} // namespace
