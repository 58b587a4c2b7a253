// Pictures on the shared pages of an OpenGL renderer: placed apart, and drawn through their handles as
// they are drawn from textures of their own (magnified, at their size and shrunk, next to pictures of
// another colour), plain fills included.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/TextureAtlas.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::sdl::Painter;
using engine::sdl::TextureAtlas;

constexpr int kSide = 160;

// A picture in ARGB8888 of `w` x `h`: a colour per quarter and a one-pixel frame of its own, so that
// its edge is checked too; `solid` makes it one colour.
SDL_Surface* Picture(int w, int h, Uint32 solid = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint32 c = solid;
            if (c == 0) {
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                c = edge        ? 0xFF202020u
                    : x < w / 2 ? (y < h / 2 ? 0xFFE04030u : 0xFF30C050u)
                                : (y < h / 2 ? 0x803050E0u : 0xFFF0F0F0u);
            }
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = c;
        }
    }
    return s;
}

class SdlTextureAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("atlas", 0, 0, kSide, kSide, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0 ||
            (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
            GTEST_SKIP() << "no OpenGL renderer here: " << SDL_GetError();
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    void TearDown() override {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_Quit();
    }
    std::vector<Uint8> Frame() {
        std::vector<Uint8> px(static_cast<size_t>(kSide) * kSide * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), kSide * 4);
        return px;
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 10, 60, 20, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(SdlTextureAtlas, PicturesArePlacedApartOnTheirPagesAndLargeOnesAreLeftOut) {
    TextureAtlas atlas(renderer_);
    // Plain fills draw from the white spot from the start, before any picture is placed.
    ASSERT_NE(atlas.White(), nullptr);
    const SDL_Texture* firstPage = atlas.White()->page;
    struct Placed {
        const TextureAtlas::View* view;
        int w, h;
    };
    std::vector<Placed> placed;
    // Enough pictures of mixed sizes to fill more than one page.
    for (int i = 0; i < 60; ++i) {
        const int w = 8 + (i * 37) % 120, h = 6 + (i * 53) % 90;
        SDL_Surface* s = Picture(w, h);
        SDL_Texture* handle = atlas.Add(s);
        SDL_FreeSurface(s);
        ASSERT_NE(handle, nullptr) << "picture " << i;
        placed.push_back({atlas.Find(handle), w, h});
    }
    EXPECT_EQ(placed[0].view->page, firstPage) << "the first picture shares the white spot's page";
    const float side = TextureAtlas::kPageSide;
    for (size_t i = 0; i < placed.size(); ++i) {
        const TextureAtlas::View& a = *placed[i].view;
        EXPECT_NEAR((a.u1 - a.u0) * side, placed[i].w, 1e-3);
        EXPECT_NEAR((a.v1 - a.v0) * side, placed[i].h, 1e-3);
        EXPECT_GE(a.u0 * side, 1.0f - 1e-3f); // room for the border
        EXPECT_LE(a.u1 * side, side - 1.0f + 1e-3f);
        EXPECT_GE(a.v0 * side, 1.0f - 1e-3f);
        EXPECT_LE(a.v1 * side, side - 1.0f + 1e-3f);
        for (size_t j = 0; j < i; ++j) {
            const TextureAtlas::View& b = *placed[j].view;
            if (a.page != b.page) {
                continue;
            }
            // Borders included, two places never share a pixel.
            const bool apart =
                a.u1 * side + 1 <= b.u0 * side - 1 + 1e-3f || b.u1 * side + 1 <= a.u0 * side - 1 + 1e-3f ||
                a.v1 * side + 1 <= b.v0 * side - 1 + 1e-3f || b.v1 * side + 1 <= a.v0 * side - 1 + 1e-3f;
            EXPECT_TRUE(apart) << "pictures " << j << " and " << i;
        }
    }
    EXPECT_GT(std::count_if(placed.begin(), placed.end(),
                            [&](const Placed& p) { return p.view->page != placed[0].view->page; }),
              0)
        << "a second page once the first is full";
    SDL_Surface* large = Picture(TextureAtlas::kMaxSide + 1, 10);
    EXPECT_EQ(atlas.Add(large), nullptr);
    SDL_FreeSurface(large);
    SDL_Texture* plain =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    EXPECT_EQ(atlas.Find(plain), nullptr);
    SDL_DestroyTexture(plain);

    SDL_Surface* small = Picture(8, 8);
    const SDL_Texture* kept = atlas.Add(small);
    SDL_FreeSurface(small);
    ASSERT_NE(kept, nullptr);
    atlas.Clear();
    EXPECT_EQ(atlas.Find(kept), nullptr) << "Clear drops every picture";
    EXPECT_NE(atlas.White(), nullptr) << "and makes the white spot's page again";
}

TEST_F(SdlTextureAtlas, APictureDrawnFromItsPageLooksAsFromATextureOfItsOwn) {
    TextureAtlas atlas(renderer_);
    // Magenta pictures on both sides of the one drawn: any bleeding across places would show.
    const Uint32 magenta = 0xFFFF00FFu;
    std::vector<SDL_Surface*> around = {Picture(30, 24, magenta), Picture(24, 30, magenta)};
    ASSERT_NE(atlas.Add(around[0]), nullptr);
    SDL_Surface* picture = Picture(24, 16);
    SDL_Texture* handle = atlas.Add(picture);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(atlas.Add(around[1]), nullptr);
    SDL_Texture* own = SDL_CreateTextureFromSurface(renderer_, picture);
    SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(own, SDL_ScaleModeLinear);

    Painter plainPainter(renderer_);
    Painter atlasPainter(renderer_);
    atlasPainter.UseAtlas(&atlas);
    // Magnified three times, at its size, shrunk to two thirds, and tinted and faded.
    struct Case {
        float x, y, w, h;
        Color color;
    };
    const Case cases[] = {{4, 4, 72, 48, {1, 1, 1, 1}},
                          {90, 10, 24, 16, {1, 1, 1, 1}},
                          {90, 40, 16, 10.67f, {1, 1, 1, 1}},
                          {10, 70, 60, 40, {0.9f, 0.6f, 0.3f, 0.7f}}};
    auto draw = [&](Painter& painter, SDL_Texture* texture) {
        Clear();
        for (const Case& c : cases) {
            const Vec2 corners[4] = {{c.x, c.y + c.h}, {c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}};
            painter.Quad(corners, c.color, texture);
        }
        // A plain translucent fill over part of it.
        const Vec2 fill[4] = {{80, 150}, {80, 120}, {150, 120}, {150, 150}};
        painter.Quad(fill, {0.2f, 0.4f, 0.9f, 0.5f}, nullptr);
        return Frame();
    };
    const std::vector<Uint8> expected = draw(plainPainter, own);
    const std::vector<Uint8> got = draw(atlasPainter, handle);
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(static_cast<int>(expected[i]) - static_cast<int>(got[i])));
    }
    EXPECT_LE(worst, 3) << "the largest difference of a channel between the two frames";

    SDL_DestroyTexture(own);
    SDL_FreeSurface(picture);
    for (SDL_Surface* s : around) {
        SDL_FreeSurface(s);
    }
}

} // namespace
