// Fonts and rendered text: Noto Sans CJK JP (VL PGothic when it is missing), each font file opened once
// on first use and switched between pixel sizes; lines rendered once and kept as white textures that
// the drawers tint.
//
// Contract. Owns every font and texture. A font file is streamed from disk by FreeType as glyphs are
// needed, never read whole, and opened once (not once per size: a CJK face costs about half a
// megabyte and tens of milliseconds to open). Glyphs are only rasterised when a string that needs them
// is first drawn. The text cache is bounded: the least recently used lines go first; measured widths
// are remembered so that wrapping a text every frame does not reshape it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine::sdl {

class FontCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit FontCache(SDL_Renderer* renderer);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // False when no font file could be opened (text is then not drawn).
    bool Available();
    // The font file in use (empty when none).
    const std::string& FontFile() const { return regularFile_; }

    // One line of text at a pixel size, white; nullptr for an empty line or without a font.
    const Line* Render(std::string_view utf8, int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold);
    int Measure(std::string_view utf8, int pixelSize, bool bold);
    // Splits text into lines at "\n" and wraps each so it fits `maxWidth` pixels (0: no wrapping);
    // words wrap at spaces, and text without spaces (Japanese) between any two characters.
    std::vector<std::string> Wrap(std::string_view utf8, int pixelSize, bool bold, int maxWidth);

private:
    TTF_Font* Font(int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    std::string regularFile_;
    std::string boldFile_;
    bool probed_ = false;
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0; // the pixel size the face is set to
    };
    Face faces_[2]; // regular, bold
    bool facesTried_[2] = {false, false};
    std::map<int, int> lineSkips_;                   // key: size * 2 + bold
    std::map<std::string, int, std::less<>> widths_; // key as for lines_
    struct Cached {
        Line line;
        std::list<std::string>::iterator age;
    };
    std::map<std::string, Cached> lines_;
    std::list<std::string> ages_; // most recent first
};

} // namespace engine::sdl
