// Small pictures sharing a few large textures (pages).
//
// On an OpenGL renderer every change of the bound texture costs more than the draw: Mesa's llvmpipe
// keeps a copy of its whole sampler state (tens of kilobytes) in the frame's command list per change,
// so a frame of a hundred pictures held several megabytes there. Pictures placed on a page keep a handle
// of their own (a 1 x 1 texture that is never drawn, so the drawers still tell pictures apart); the
// painter draws a handle's page with the picture's place on it. Each picture has a one-pixel border of
// its own edge pixels around it, so that linear filtering at its edge samples what clamping would.
// Pages are 256 x 256: a page's storage counts in full from its first picture on, and two small pages
// hold what a screen at 540 x 960 shows (against 512 x 512 pages on Mesa's llvmpipe: 0.8 MB less at
// the first frame, 1.6 MB less with stage 11 running, and a scene's first frame about 2 ms sooner).
//
// Contract. Owns its pages and handles; they live until Clear or the atlas goes. Pictures are in
// SDL_PIXELFORMAT_ARGB8888; one larger than kMaxSide on either side is not placed (Add answers nullptr).
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

class TextureAtlas {
public:
    static constexpr int kPageSide = 256;
    static constexpr int kMaxSide = 254;

    // Where a handle's picture is: its page and the corners of its place there, in texture coordinates.
    struct View {
        SDL_Texture* page = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };

    // The first page, with the white spot on it, is made with the atlas (and again by Clear), so that
    // plain fills are drawn from it from the first frame on: a fill without a texture would be drawn
    // by a shader of its own, which Mesa's llvmpipe sets up (milliseconds) the first time it is used.
    explicit TextureAtlas(SDL_Renderer* renderer);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Places a picture on a page and answers its handle (owned by the atlas), or nullptr when the
    // picture is too large or no page can be made.
    SDL_Texture* Add(const SDL_Surface* picture);
    // The place of a handle's picture; nullptr for a texture that is not a handle of this atlas.
    const View* Find(const SDL_Texture* handle) const;
    // A white spot on the first page, for plain fills drawn without changing texture (nullptr when the
    // renderer could not make the page).
    const View* White() const { return pages_.empty() ? nullptr : &white_; }
    // Drops every picture and page, and makes the first page again.
    void Clear();

private:
    void Drop();
    struct Page {
        SDL_Texture* texture = nullptr;
        int shelfX = 0, shelfY = 0, shelfHeight = 0; // the open shelf, filled from the left
    };
    bool Place(int w, int h, std::size_t& page, int& x, int& y);
    bool AddPage();

    SDL_Renderer* renderer_;
    std::vector<Page> pages_;
    std::unordered_map<const SDL_Texture*, View> views_;
    View white_;
    std::vector<unsigned> scratch_; // a picture with its border, as uploaded
};

} // namespace engine::sdl
