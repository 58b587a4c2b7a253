// Fonts and rendered text: Noto Sans CJK JP, from the game's own faces that the build cuts down to the
// glyphs its texts use (the system's whole collections when the build has none, VL PGothic when those
// are missing too), rasterised with stb_truetype; lines rendered once and kept as white textures that
// the drawers tint.
//
// Contract. Owns every font and texture. A font file is opened once, when the first text needs it
// (the bold file for bold text), and serves every pixel size. A small file (the cut faces, about 150 KB) is
// read whole; a large one (the system's 20 MB collections, face 0) is mapped read-only where the platform can
// map files, so that only the pages of the glyphs drawn are ever read. Sizes are SDL_ttf's point sizes at 72
// dpi: a pixel size is the height of the font's em. A line's width is its pen advance (kerning from the
// font's kern or GPOS pair tables) widened to any ink that overhangs it, and Measure gives exactly the width
// Render produces; the line texture is as high as the font's ascent to descent (more when a glyph reaches
// beyond them) with the baseline at the ascent; LineHeight is the font's line skip (ascent - descent
// + line gap, from the OS/2 table when the font asks for its typographic metrics, else from the
// horizontal header, as FreeType reads them). Everything is rounded up to whole pixels, as SDL_ttf did. Glyph
// coverage becomes the alpha of white pixels, anti-aliased and unhinted; a character the font has no glyph
// for takes the advance of the font's missing-glyph shape and draws nothing. Bold uses the bold file; a font
// without one (VL PGothic) is emboldened: each glyph's coverage widened by about 1/24 of the size to
// the right, its advance kept (as SDL_ttf's bold style: the line is as wide as the regular one but
// for the last glyph's widened ink). Glyphs are only rasterised when a string that needs them is
// first drawn. The text cache is bounded: the least recently used lines go first; measured widths
// and wrapped lines are remembered so that drawing a text every frame neither lays it out nor wraps
// it again, and the lookups build no keys: a steady frame allocates nothing here.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class FontCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit FontCache(SDL_Renderer* renderer);
    // With given font files instead of the game's own or the system's (bold empty: emboldened).
    FontCache(SDL_Renderer* renderer, std::string regularFile, std::string boldFile);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // False when no font file was found, or the one in use could not be opened when the first text
    // needed it (text is then not drawn; the reason is logged once). Opens nothing itself.
    bool Available();
    // The font file in use (empty when none).
    const std::string& FontFile() const { return regularFile_; }

    // One line of text at a pixel size, white; nullptr for an empty line or without a font.
    const Line* Render(std::string_view utf8, int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold);
    int Measure(std::string_view utf8, int pixelSize, bool bold);
    // Splits text into lines at "\n" and wraps each so it fits `maxWidth` pixels (0: no wrapping);
    // words wrap at spaces, and text without spaces (Japanese) between any two characters. The lines
    // are kept for the same text, size and width; the reference holds until the next Wrap call.
    const std::vector<std::string>& Wrap(std::string_view utf8, int pixelSize, bool bold, int maxWidth);

private:
    struct Face;
    // A laid-out line: its width and height in pixels and where its baseline starts in it.
    struct Layout {
        int width = 0;
        int height = 0;
        int originX = 0;
        int baseline = 0;
    };
    static std::unique_ptr<Face> OpenFace(const std::string& file);
    Face* FaceFor(bool bold);
    // Lays `utf8` out at `pixelSize`; with `coverage`, also rasterises it there (width * height).
    Layout LayOut(Face& face, std::string_view utf8, int pixelSize, bool embolden,
                  std::vector<unsigned char>* coverage);
    void WrapInto(std::string_view utf8, int pixelSize, bool bold, int maxWidth,
                  std::vector<std::string>& out);

    // A text with its pixel size and a further number (bold, and for wrapped texts the width), looked
    // up by a view of it without building a key.
    struct Key {
        std::string text;
        int size = 0;
        int extra = 0;
    };
    struct KeyView {
        std::string_view text;
        int size = 0;
        int extra = 0;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            if (a.size != b.size) {
                return a.size < b.size;
            }
            if (a.extra != b.extra) {
                return a.extra < b.extra;
            }
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };

    SDL_Renderer* renderer_;
    std::string regularFile_;
    std::string boldFile_;
    bool probed_ = false;
    std::unique_ptr<Face> faces_[2]; // regular, bold
    bool facesTried_[2] = {false, false};
    std::vector<unsigned char> glyph_;    // one glyph's coverage while a line is rasterised
    std::vector<unsigned char> coverage_; // the line's coverage
    std::vector<std::uint32_t> pixels_;   // the line's white ARGB pixels
    std::map<int, int> lineSkips_;        // key: size * 2 + bold
    std::map<Key, int, KeyLess> widths_;  // extra: bold
    struct Cached {
        Line line;
        std::list<const Key*>::iterator age;
    };
    std::map<Key, Cached, KeyLess> lines_;                   // extra: bold
    std::list<const Key*> ages_;                             // keys of lines_, most recent first
    std::map<Key, std::vector<std::string>, KeyLess> wraps_; // extra: width * 2 + bold
};

} // namespace engine::sdl
