// Pixel lookups in a read-back frame and PNG output through SDL_image.
#include "engine/backend/sdl/Pixels.h"

#include <SDL.h>

#include "engine/backend/sdl/ImageLibrary.h"

#include "engine/ui/Canvas.h"

namespace engine::sdl {

// Looks up colours in a read-back frame, by output pixel or by a point of the logical screen, and
// writes the frame out as a PNG.
Color Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Pixels::AtScreen(Vec2 screen) const {
    // The logical screen is fitted into the output with its aspect ratio kept (letterboxed).
    float scale = std::min(width / Canvas::kDesignWidth, height / Canvas::kDesignHeight);
    // Half of what the picture leaves over goes on each side. A 1080 x 1080 output gives scale
    // 0.5625, offX 236.25 and offY 0, so screen point (540, 960) lands on pixel (540, 540).
    float offX = (width - Canvas::kDesignWidth * scale) * 0.5f;
    float offY = (height - Canvas::kDesignHeight * scale) * 0.5f;
    int x = static_cast<int>(offX + screen.x * scale);
    int y = static_cast<int>(offY + (Canvas::kDesignHeight - screen.y) * scale);
    return At(x, y);
}

bool Pixels::SavePng(const std::filesystem::path& file, std::string& error) const {
    if (Empty()) {
        error = "nothing was drawn";
        return false;
    }
    // The surface borrows the bytes of `rgba` without copying them, so the vector must stay
    // unchanged until the surface is freed; freeing it leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    int rc = image::SavePng(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        error = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace engine::sdl
