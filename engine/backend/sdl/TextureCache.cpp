// Sprite textures: SVG rasterisation by size step, PNG loading, nine-slice borders and generated shapes.
#include "engine/backend/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace engine::sdl {

namespace {

int SizeStep(float pixels) {
    int step = 64;
    while (step < pixels && step < 1024) {
        step *= 2;
    }
    return step;
}

// data-slice, read from the root element of an SVG file.
float ReadSlice(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(2048, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    size_t open = head.find("<svg");
    if (open == std::string::npos) {
        return 0.0f;
    }
    std::string tag = head.substr(open, head.find('>', open) - open);
    float slice = 0;
    if (size_t at = tag.find("data-slice=\""); at != std::string::npos) {
        slice = std::strtof(tag.c_str() + at + 12, nullptr);
    }
    return slice;
}

} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (auto& [key, e] : entries_) {
        if (e.texture != nullptr) {
            SDL_DestroyTexture(e.texture);
        }
    }
    entries_.clear();
    if (softDot_ != nullptr) {
        SDL_DestroyTexture(softDot_);
        softDot_ = nullptr;
    }
    if (white_ != nullptr) {
        SDL_DestroyTexture(white_);
        white_ = nullptr;
    }
}

const TextureCache::Entry* TextureCache::ForFile(const std::filesystem::path& file, float drawnPixels) {
    const std::string name = file.string();
    if (failed_.count(name) != 0) {
        return nullptr;
    }
    const bool svg = file.extension() == ".svg";
    const int step = svg ? SizeStep(drawnPixels) : 0;
    const std::string key = name + "#" + std::to_string(step);
    if (auto it = entries_.find(key); it != entries_.end()) {
        return &it->second;
    }
    SDL_Surface* surface = nullptr;
    float slice = 0;
    Vec2 natural = Sprites::ReadPixelSize(file);
    if (svg) {
        slice = ReadSlice(file);
        SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
        if (rw != nullptr) {
            bool wide = natural.x >= natural.y;
            surface = IMG_LoadSizedSVG_RW(rw, wide ? step : 0, wide ? 0 : step);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(name.c_str());
    }
    if (surface == nullptr) {
        log::Error("sdl: cannot read the picture " + name + ": " + IMG_GetError());
        failed_.insert(name);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry e;
    e.texture = texture;
    e.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    e.slice = slice;
    e.fileSize = natural.x > 0 ? natural : e.size;
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        failed_.insert(name);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &entries_.emplace(key, e).first->second;
}

const TextureCache::Entry* TextureCache::ForSpritePath(std::string_view path, float drawnPixels) {
    if (path.empty() || failed_.count(path) != 0) {
        return nullptr;
    }
    SpritePtr sprite = Sprites::Load(path);
    if (sprite == nullptr || sprite->file.empty()) {
        failed_.insert(std::string(path));
        return nullptr;
    }
    return ForFile(sprite->file, drawnPixels);
}

SDL_Texture* TextureCache::MakeProcedural(int size, bool soft) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        return nullptr;
    }
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2.0f - 1.0f;
            float dy = (y + 0.5f) / size * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = soft ? std::clamp(1.0f - d, 0.0f, 1.0f) : 1.0f;
            if (soft) {
                a = a * a * (3.0f - 2.0f * a);
            }
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t != nullptr) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SDL_Texture* TextureCache::SoftDot() {
    if (softDot_ == nullptr) {
        softDot_ = MakeProcedural(64, true);
    }
    return softDot_;
}

SDL_Texture* TextureCache::White() {
    if (white_ == nullptr) {
        white_ = MakeProcedural(4, false);
    }
    return white_;
}

} // namespace engine::sdl
