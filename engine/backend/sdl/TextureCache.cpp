// Sprite textures: SVG rasterisation by size step, PNG loading, nine-slice borders and generated shapes.
#include "engine/backend/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h> // the version only; the library itself is loaded when first needed

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/backend/sdl/ImageLibrary.h"
#include "engine/backend/sdl/Painter.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/System.h"
#include "engine/render/Sprite.h"

namespace engine::sdl {

namespace {

// Pictures are rasterised at the size they are drawn, in whole output pixels on their longer side, so
// that an upright picture is copied unscaled. A picture seen at several sizes (an animation, or depth)
// reuses a copy up to this much larger than asked, and a new copy for it is made with this headroom, so
// that a growing picture is rasterised a few times rather than every frame.
constexpr float kSizeSlack = 1.25f;
constexpr int kMinSide = 4;
constexpr int kMaxSide = 2048;

int ExactSide(float pixels) {
    if (!(pixels > 0)) {
        return kMinSide;
    }
    return std::clamp(static_cast<int>(std::ceil(pixels - 1e-3f)), kMinSide, kMaxSide);
}

// The root element's data-slice in the first 2 KB of an SVG picture's text (0: none).
float SliceIn(std::string_view svg) {
    const std::string_view head = svg.substr(0, 2048);
    const size_t open = head.find("<svg");
    if (open == std::string_view::npos) {
        return 0.0f;
    }
    const std::string tag(head.substr(open, head.find('>', open) - open));
    float slice = 0;
    if (size_t at = tag.find("data-slice=\""); at != std::string::npos) {
        slice = std::strtof(tag.c_str() + at + 12, nullptr);
    }
    return slice;
}

// Rasterised SVGs are kept in the data folder's sprite-cache: reading one back takes a fraction of a
// millisecond where rasterising takes a few, and the first frame needs a few dozen. A file is named
// by what decides its pixels: the picture's bytes, the size step and the SDL_image version built
// against (asking the library its own would load it), so an edited picture or a new rasteriser never
// meets a stale copy; one that does not read back whole is rasterised again and rewritten. The name
// does not depend on where the picture lies or when it was written, so a cache made from one copy of
// the resources serves another (the browser build ships its first screen's pictures made this way).
constexpr char kRasterMagic[8] = {'F', 'L', 'S', 'P', 'R', '2', 0, 0};
// Pictures are kept in the format both renderers keep textures in: uploading one then copies it
// without converting, and on GL every picture and text line samples through one shader.
constexpr Uint32 kRasterFormat = SDL_PIXELFORMAT_ARGB8888;

// The largest SVG file read (its bytes name its cached copy and are handed to the rasteriser).
constexpr size_t kMaxSvgBytes = size_t{16} << 20;

// The whole of `file`, or false when it cannot be read (or is larger than kMaxSvgBytes).
bool ReadSvg(const std::filesystem::path& file, std::string& bytes) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    bytes.clear();
    char chunk[8192];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0 && bytes.size() <= kMaxSvgBytes) {
        bytes.append(chunk, got);
    }
    const bool ok = std::ferror(in) == 0 && bytes.size() <= kMaxSvgBytes;
    std::fclose(in);
    return ok;
}

std::filesystem::path RasterCacheFile(std::string_view svg, int step) {
    const std::filesystem::path& data = System::DataDir();
    if (data.empty()) {
        return {};
    }
    // The cache's folder is the game's own too: a link in its place would have it write elsewhere.
    const std::filesystem::path folder = data / "sprite-cache";
    const datafiles::Kind kind = datafiles::KindOf(folder);
    if (kind == datafiles::Kind::Link) {
        static bool reported = false;
        if (!reported) {
            log::Error("sprite cache: " + datafiles::CheckOwn(folder) + "; pictures are not cached");
            reported = true;
        }
        return {};
    }
    std::error_code ec;
    if (kind != datafiles::Kind::Missing && !std::filesystem::is_directory(folder, ec)) {
        return {};
    }
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    auto mix = [&hash](std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash = (hash ^ c) * 1099511628211ull;
        }
    };
    char tail[64];
    std::snprintf(tail, sizeof tail, "|%zu|%d|%d.%d.%d", svg.size(), step, SDL_IMAGE_MAJOR_VERSION,
                  SDL_IMAGE_MINOR_VERSION, SDL_IMAGE_PATCHLEVEL);
    mix(svg);
    mix(tail);
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(hash));
    return folder / name;
}

// The largest picture the cache keeps, with its header.
constexpr std::uintmax_t kMaxRasterBytes = sizeof kRasterMagic + 8 + std::uintmax_t{4096} * 4096 * 4;

// Read and written only as the cache's own regular files: a link planted in the data folder is
// neither read nor written through.
SDL_Surface* ReadRaster(const std::filesystem::path& path) {
    const datafiles::ReadResult read = datafiles::ReadOwn(path, kMaxRasterBytes);
    if (!read.bytes) {
        return nullptr;
    }
    const std::string& bytes = *read.bytes;
    uint32_t size[2] = {};
    if (bytes.size() < sizeof kRasterMagic + sizeof size ||
        std::memcmp(bytes.data(), kRasterMagic, sizeof kRasterMagic) != 0) {
        return nullptr;
    }
    std::memcpy(size, bytes.data() + sizeof kRasterMagic, sizeof size);
    if (size[0] == 0 || size[1] == 0 || size[0] > 4096 || size[1] > 4096) {
        return nullptr;
    }
    const size_t row = static_cast<size_t>(size[0]) * 4;
    const size_t offset = sizeof kRasterMagic + sizeof size;
    if (bytes.size() != offset + row * size[1]) {
        return nullptr; // cut short, or longer than its header says: not one of ours
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size[0]), static_cast<int>(size[1]),
                                                    32, kRasterFormat);
    if (s == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(static_cast<char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    bytes.data() + offset + row * static_cast<size_t>(y), row);
    }
    return s;
}

// `surface` is in kRasterFormat.
void WriteRaster(const std::filesystem::path& path, SDL_Surface* surface) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    uint32_t size[2] = {static_cast<uint32_t>(surface->w), static_cast<uint32_t>(surface->h)};
    const size_t row = static_cast<size_t>(surface->w) * 4;
    std::string bytes(kRasterMagic, sizeof kRasterMagic);
    bytes.append(reinterpret_cast<const char*>(size), sizeof size);
    bytes.reserve(bytes.size() + row * static_cast<size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        bytes.append(static_cast<const char*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                     row);
    }
    std::string error;
    // Whole or not at all; what does not read back whole is rasterised again, so no sync is needed.
    datafiles::WriteOwn(path, bytes, error, false);
}

// True when every pixel of a picture in kRasterFormat is fully opaque.
bool Opaque(const SDL_Surface* surface) {
    if (surface->format->format != kRasterFormat) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

SDL_Surface* TextureCache::RasterizeSvg(const std::filesystem::path& file, int step, Vec2 natural) {
    std::string svg;
    return ReadSvg(file, svg) ? RasterizeSvgText(svg, step, natural) : nullptr;
}

SDL_Surface* TextureCache::RasterizeSvgText(std::string_view svg, int step, Vec2 natural) {
    const std::filesystem::path cached = RasterCacheFile(svg, step);
    if (SDL_Surface* surface = cached.empty() ? nullptr : ReadRaster(cached)) {
        return surface;
    }
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()))) {
        const bool wide = natural.x >= natural.y;
        surface = image::LoadSizedSvg(rw, wide ? step : 0, wide ? 0 : step);
        SDL_RWclose(rw);
    }
    if (surface != nullptr && surface->format->format != kRasterFormat) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kRasterFormat, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (surface != nullptr && !cached.empty()) {
        WriteRaster(cached, surface);
    }
    return surface;
}

TextureCache::TextureCache(SDL_Renderer* renderer)
    : renderer_(renderer), software_(IsSoftwareRenderer(renderer)) {
    if (renderer != nullptr && !software_) {
        // The software renderer copies each picture by itself and gains nothing from shared pages.
        atlas_ = std::make_unique<TextureAtlas>(renderer);
    }
}

SDL_Texture* TextureCache::Upload(SDL_Surface* surface, bool opaque) {
    if (atlas_ != nullptr) {
        if (SDL_Texture* handle = atlas_->Add(surface)) {
            return handle;
        }
    }
    SDL_Texture* texture = nullptr;
    if (opaque && software_) {
        // In the window's own format (its alpha unused), an opaque copy is a copy of bytes; from
        // ARGB8888 into the window's XRGB8888 the software renderer converts each pixel.
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        const Uint32 format =
            window != nullptr ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
        if (SDL_BYTESPERPIXEL(format) == 4 && SDL_ISPIXELFORMAT_PACKED(format) &&
            !SDL_ISPIXELFORMAT_ALPHA(format)) {
            texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
            if (texture != nullptr) {
                SDL_Surface* native = SDL_ConvertSurfaceFormat(surface, format, 0);
                if (native == nullptr ||
                    SDL_UpdateTexture(texture, nullptr, native->pixels, native->pitch) != 0) {
                    SDL_DestroyTexture(texture);
                    texture = nullptr;
                }
                SDL_FreeSurface(native);
            }
        }
    }
    if (texture == nullptr) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

void TextureCache::Release(SDL_Texture* texture) {
    if (texture != nullptr && (atlas_ == nullptr || atlas_->Find(texture) == nullptr)) {
        DestroyTexture(texture); // a handle goes with its atlas
    }
}

TextureCache::~TextureCache() {
    Clear();
}

SDL_Texture* TextureCache::Tinted(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    auto source = opaqueSources_.find(texture);
    if (source == opaqueSources_.end()) {
        return nullptr;
    }
    const Tint key{texture, (Uint32{r} << 16) | (Uint32{g} << 8) | b};
    if (auto it = tinted_.find(key); it != tinted_.end()) {
        return it->second;
    }
    if (tinted_.size() >= kMaxTinted) {
        return nullptr; // a tint that keeps changing is multiplied as it is drawn
    }
    SDL_Surface* from = source->second;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, from->w, from->h, 32, kRasterFormat);
    if (s == nullptr) {
        return nullptr;
    }
    // As the renderer's own colour modulation does it: each channel times the tint, over 255.
    for (int y = 0; y < from->h; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const char*>(from->pixels) +
                                                         static_cast<ptrdiff_t>(y) * from->pitch);
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < from->w; ++x) {
            const Uint32 p = in[x];
            out[x] = (p & 0xFF000000u) | (((p >> 16 & 0xFF) * r / 255) << 16) |
                     (((p >> 8 & 0xFF) * g / 255) << 8) | ((p & 0xFF) * b / 255);
        }
    }
    SDL_Texture* t = Upload(s, true);
    SDL_FreeSurface(s);
    if (t != nullptr) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        tinted_.emplace(key, t);
    }
    return t;
}

void TextureCache::Clear() {
    for (auto& [key, t] : tinted_) {
        DestroyTexture(t);
    }
    tinted_.clear();
    for (auto& [texture, surface] : opaqueSources_) {
        SDL_FreeSurface(surface);
    }
    opaqueSources_.clear();
    for (auto& [key, e] : entries_) {
        Release(e.texture);
    }
    entries_.clear();
    Release(softDot_);
    softDot_ = nullptr;
    Release(white_);
    white_ = nullptr;
    if (atlas_ != nullptr) {
        atlas_->Clear();
    }
}

float TextureCache::SliceOf(const std::filesystem::path& file) {
    const std::string& name = file.native();
    if (auto it = slices_.find(std::string_view(name)); it != slices_.end()) {
        return it->second;
    }
    const bool svg = name.ends_with(".svg") && ReadSvg(file, svgText_);
    return KeepSlice(name, svg ? std::string_view(svgText_) : std::string_view());
}

float TextureCache::KeepSlice(const std::string& name, std::string_view svg) {
    if (auto it = slices_.find(std::string_view(name)); it != slices_.end()) {
        return it->second;
    }
    return slices_.emplace(name, SliceIn(svg)).first->second;
}

const TextureCache::Entry* TextureCache::ForFile(const std::filesystem::path& file, float drawnPixels) {
    const std::string& name = file.native();
    const bool svg = name.ends_with(".svg");
    const int side = svg ? ExactSide(drawnPixels) : 0;
    if (auto it = entries_.find(KeyView{name, side}); it != entries_.end()) {
        return &it->second;
    }
    int step = side;
    if (svg) {
        // A copy made for a somewhat larger size serves; the smallest that does is the sharpest. (The
        // same rounding as the copy made below, which this lookup must find again.)
        const int roomy =
            std::min(kMaxSide, static_cast<int>(std::ceil(static_cast<float>(side) * kSizeSlack)));
        auto first = entries_.lower_bound(KeyView{name, 0});
        auto fits = entries_.lower_bound(KeyView{name, side});
        if (fits != entries_.end() && fits->first.file == name && fits->first.step <= roomy) {
            return &fits->second;
        }
        if (first != entries_.end() && first->first.file == name) {
            // Seen at another size before: this one changes size, so leave it room to grow.
            step = roomy;
        }
    }
    if (failed_.find(std::string_view(name)) != failed_.end()) {
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    float slice = 0;
    Vec2 natural;
    if (svg) {
        // The file is read once: its bytes give the size, the border and the cached copy's name.
        if (ReadSvg(file, svgText_)) {
            natural = Sprites::SvgPixelSize(svgText_);
            slice = KeepSlice(name, svgText_);
            surface = RasterizeSvgText(svgText_, step, natural);
        }
    } else {
        natural = Sprites::ReadPixelSize(file);
        surface = image::Load(name.c_str());
    }
    if (surface == nullptr) {
        log::Error("sdl: cannot read the picture " + name + ": " + SDL_GetError());
        failed_.insert(name);
        return nullptr;
    }
    const bool opaque = Opaque(surface);
    SDL_Texture* texture = Upload(surface, opaque);
    Entry e;
    e.texture = texture;
    e.size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    e.slice = slice;
    e.fileSize = natural.x > 0 ? natural : e.size;
    if (texture == nullptr) {
        SDL_FreeSurface(surface);
        failed_.insert(name);
        return nullptr;
    }
    // The software renderer copies an opaque picture row by row instead of blending each pixel (the
    // painter blends it from its first faded draw on); GL blends all alike, which keeps it to one shader.
    SDL_SetTextureBlendMode(texture, opaque && software_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    auto [it, added] = entries_.emplace(Key{name, step}, e);
    if (!added) {
        Release(texture); // never left unowned
    } else if (opaque && software_ && surface->w <= kMaxTintedSide && surface->h <= kMaxTintedSide) {
        opaqueSources_[texture] = surface; // kept to make tinted copies from
        return &it->second;
    }
    SDL_FreeSurface(surface); // the texture holds the pixels from here on
    return &it->second;
}

const TextureCache::Entry* TextureCache::ForSpriteVariant(std::string_view path, int n, float drawnPixels) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "#%d", n);
    // The variant's path is made once; later lookups build nothing.
    variantKey_.assign(path);
    variantKey_ += suffix;
    auto it = variants_.find(std::string_view(variantKey_));
    if (it == variants_.end()) {
        std::string name(path);
        name += "_" + std::to_string(n);
        it = variants_.emplace(variantKey_, std::move(name)).first;
    }
    return ForSpritePath(it->second, drawnPixels);
}

const TextureCache::Entry* TextureCache::ForSpritePath(std::string_view path, float drawnPixels) {
    if (path.empty() || failed_.find(path) != failed_.end()) {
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
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, kRasterFormat);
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
            uint8_t* p = px + static_cast<ptrdiff_t>(y) * s->pitch + static_cast<ptrdiff_t>(x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    }
    SDL_Texture* t = Upload(s, false);
    SDL_FreeSurface(s);
    if (t != nullptr) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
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
