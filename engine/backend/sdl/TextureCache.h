// Textures for sprites and generated shapes: SVG files rasterised at the size they are drawn, PNG as is.
//
// Contract. Owns every texture it hands out; they live until the cache goes (or Clear). An SVG is
// rasterised at the size it is drawn (whole output pixels on its longer side), so that an upright copy
// is unscaled and no texture holds more pixels than the screen shows; a picture seen at several sizes
// reuses a copy up to a quarter larger, and gets new copies with that much room to grow. A file that cannot
// be read is logged once and answers nullptr from then on. An SVG may declare a nine-slice border with
// data-slice="N" on its root element: N units of its view box at each edge keep their size when the sprite is
// stretched. Rasterised SVGs are also kept on disk (the data folder's sprite-cache) and read back on later
// runs.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/backend/sdl/TextureAtlas.h"
#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        Vec2 size;       // pixels of the texture
        float slice = 0; // nine-slice border, in the file's own units (0: none)
        Vec2 fileSize;   // the file's own size (view box), to turn the border into a fraction
    };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture of a sprite file, sharp enough to be drawn `drawnPixels` wide on its longer side.
    const Entry* ForFile(const std::filesystem::path& file, float drawnPixels);
    // The nine-slice border of a sprite file (0: none), without rasterising it; read once per file.
    float SliceOf(const std::filesystem::path& file);
    // The same for a sprite resource path (a material's texture); unknown paths are remembered.
    const Entry* ForSpritePath(std::string_view path, float drawnPixels);
    // Variant `n` of a sprite path ("<path>_<n>"), or nullptr when there is none.
    const Entry* ForSpriteVariant(std::string_view path, int n, float drawnPixels);
    // An SVG rasterised with `step` pixels on its longer side (`natural`: the file's own size), read
    // back from the sprite cache when it is there; the caller frees it. nullptr when it cannot be read.
    static SDL_Surface* RasterizeSvg(const std::filesystem::path& file, int step, Vec2 natural);
    // The same from the SVG's text.
    static SDL_Surface* RasterizeSvgText(std::string_view svg, int step, Vec2 natural);
    // A soft white dot (particles, glows) and a plain white pixel.
    SDL_Texture* SoftDot();
    SDL_Texture* White();
    void Clear();
    // The shared pages small pictures are placed on (OpenGL and other accelerated renderers; nullptr on
    // the software renderer). The painter draws the textures this cache hands out through it.
    const TextureAtlas* Atlas() const { return atlas_.get(); }
    // A copy of an opaque picture of this cache with its colours multiplied by (r, g, b) / 255, made once
    // and kept (software renderer only; nullptr for other textures, or once kMaxTinted copies are kept).
    SDL_Texture* Tinted(SDL_Texture* texture, unsigned char r, unsigned char g, unsigned char b);

private:
    // The nine-slice border of a file, worked out from its SVG text (empty: none) the first time.
    float KeepSlice(const std::string& name, std::string_view svg);
    SDL_Texture* MakeProcedural(int size, bool soft);
    // A picture in kRasterFormat as a texture (placed on the atlas where it fits), linearly filtered; an
    // opaque one on the software renderer in the window's own format.
    SDL_Texture* Upload(SDL_Surface* surface, bool opaque);
    void Release(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    bool software_ = false; // SDL's software renderer
    std::unique_ptr<TextureAtlas> atlas_;
    static constexpr int kMaxTintedSide = 256;
    static constexpr size_t kMaxTinted = 64;
    std::map<SDL_Texture*, SDL_Surface*> opaqueSources_; // opaque pictures' pixels, software renderer
    struct Tint {
        SDL_Texture* texture;
        unsigned rgb;
        bool operator<(const Tint& o) const {
            return texture != o.texture ? texture < o.texture : rgb < o.rgb;
        }
    };
    std::map<Tint, SDL_Texture*> tinted_;
    // By file and size step; looked up without building a key.
    struct Key {
        std::string file;
        int step = 0;
    };
    struct KeyView {
        std::string_view file;
        int step = 0;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return std::string_view(a.file) != std::string_view(b.file)
                       ? std::string_view(a.file) < std::string_view(b.file)
                       : a.step < b.step;
        }
    };
    std::map<Key, Entry, KeyLess> entries_;
    std::map<std::string, std::string, std::less<>> variants_; // "<path>#<n>" -> "<path>_<n>"
    std::string variantKey_;                                   // scratch, keeps its capacity
    std::set<std::string, std::less<>> failed_;
    std::map<std::string, float, std::less<>> slices_; // by file
    std::string svgText_;                              // the SVG being loaded, keeps its capacity
    SDL_Texture* softDot_ = nullptr;
    SDL_Texture* white_ = nullptr;
};

} // namespace engine::sdl
