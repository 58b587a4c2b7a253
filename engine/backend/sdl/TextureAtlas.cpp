// Pages of small pictures, filled shelf by shelf.
#include "engine/backend/sdl/TextureAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine::sdl {

namespace {

constexpr int kWhiteSide = 4; // the white spot, sampled in its middle

} // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {
    AddPage();
}

TextureAtlas::~TextureAtlas() {
    Drop();
}

void TextureAtlas::Clear() {
    Drop();
    AddPage();
}

// Destroys the one-texel handles as well as the pages, so after Clear() a handle returned by Add()
// and a view taken from Find() are both dead.
void TextureAtlas::Drop() {
    for (auto& [handle, view] : views_) {
        SDL_DestroyTexture(const_cast<SDL_Texture*>(handle));
    }
    views_.clear();
    for (Page& page : pages_) {
        SDL_DestroyTexture(page.texture);
    }
    pages_.clear();
}

// On failure the page list stays as it was. The first page also receives the white spot, which is
// why Clear() adds a page straight after dropping the old ones.
bool TextureAtlas::AddPage() {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             kPageSide, kPageSide);
    if (texture == nullptr) {
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pages_.push_back(Page{texture});
    if (pages_.size() == 1) {
        const std::vector<Uint32> white(static_cast<size_t>(kWhiteSide) * kWhiteSide, 0xFFFFFFFFu);
        SDL_Rect at{0, 0, kWhiteSide, kWhiteSide};
        SDL_UpdateTexture(texture, &at, white.data(), kWhiteSide * 4);
        // Texels 1 and 2 have their centres at 1.5 and 2.5, so linear filtering between these
        // coordinates reads only white texels of the 4 x 4 spot.
        const float mid0 = 1.5f / kPageSide, mid1 = 2.5f / kPageSide;
        white_ = View{texture, mid0, mid0, mid1, mid1};
        pages_.back().shelfX = kWhiteSide;
        pages_.back().shelfHeight = kWhiteSide;
    }
    return true;
}

// First fit over the pages, adding one when none has room. The loop bound grows with each added
// page, so w and h must fit an empty page: otherwise pages are added until texture creation fails.
bool TextureAtlas::Place(int w, int h, size_t& page, int& x, int& y) {
    for (size_t i = 0; i <= pages_.size(); ++i) {
        if (i == pages_.size() && !AddPage()) {
            return false;
        }
        Page& p = pages_[i];
        if (p.shelfX + w <= kPageSide && p.shelfY + std::max(p.shelfHeight, h) <= kPageSide) {
            // Beside the last picture of the open shelf (which grows to the tallest on it).
        } else if (p.shelfY + p.shelfHeight + h <= kPageSide && w <= kPageSide) {
            // Closes the open shelf and starts one under it: a shelf at y 0 that is 20 high puts
            // the next at y 20, x 0. The width left on the closed shelf is not used again.
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        } else {
            continue;
        }
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += w;
        p.shelfHeight = std::max(p.shelfHeight, h);
        page = i;
        return true;
    }
    return false;
}

SDL_Texture* TextureAtlas::Add(const SDL_Surface* picture) {
    if (picture == nullptr || picture->format->format != SDL_PIXELFORMAT_ARGB8888 || picture->w <= 0 ||
        picture->h <= 0 || picture->w > kMaxSide || picture->h > kMaxSide) {
        return nullptr;
    }
    const int w = picture->w + 2, h = picture->h + 2; // with the border
    size_t page = 0;
    int x = 0, y = 0;
    if (!Place(w, h, page, x, y)) {
        return nullptr;
    }
    // The handle is only a unique key for views_; the picture itself lives on the page.
    SDL_Texture* handle =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (handle == nullptr) {
        return nullptr;
    }
    const Uint32 clear = 0;
    SDL_UpdateTexture(handle, nullptr, &clear, 4);
    // The picture with its edge pixels repeated once around it.
    scratch_.resize(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row) {
        // Clamping repeats the first and last rows: a picture 3 high fills five rows from source
        // rows 0, 0, 1, 2, 2.
        const int from = std::clamp(row - 1, 0, picture->h - 1);
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const char*>(picture->pixels) +
                                                          static_cast<ptrdiff_t>(from) * picture->pitch);
        unsigned* dst = scratch_.data() + static_cast<size_t>(row) * w;
        std::memcpy(dst + 1, src, static_cast<size_t>(picture->w) * 4);
        dst[0] = src[0];
        dst[w - 1] = src[picture->w - 1];
    }
    SDL_Rect at{x, y, w, h};
    SDL_UpdateTexture(pages_[page].texture, &at, scratch_.data(), w * 4);
    const float side = kPageSide;
    // The view leaves out the border, which keeps linear filtering at the edges off neighbouring
    // pictures. A picture 10 wide placed at x 4 takes texels 4 to 15 and is sampled from 5 to 15.
    views_[handle] =
        View{pages_[page].texture, static_cast<float>(x + 1) / side, static_cast<float>(y + 1) / side,
             static_cast<float>(x + 1 + picture->w) / side, static_cast<float>(y + 1 + picture->h) / side};
    return handle;
}

// Null means the texture is not one of this atlas's handles.
const TextureAtlas::View* TextureAtlas::Find(const SDL_Texture* handle) const {
    auto it = views_.find(handle);
    return it != views_.end() ? &it->second : nullptr;
}

} // namespace engine::sdl
