// Fonts and rendered text: Noto Sans CJK JP, from the game's own faces that the build cuts down to the
// glyphs its texts use (the system's whole collections when the build has none, VL PGothic when those
// are missing too), each font file opened once on first use and switched between pixel sizes; lines
// rendered once and kept as white textures that the drawers tint.
//
// Contract. Owns every font and texture. A font file is streamed from disk by FreeType as glyphs are
// needed, never read whole, and opened once (not once per size: a CJK face costs about half a
// megabyte and tens of milliseconds to open). Glyphs are only rasterised when a string that needs them
// is first drawn. The text cache is bounded: the least recently used lines go first; measured widths
// and wrapped lines are remembered so that drawing a text every frame neither reshapes nor wraps it
// again, and the lookups build no keys: a steady frame allocates nothing here.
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
    // words wrap at spaces, and text without spaces (Japanese) between any two characters. The lines
    // are kept for the same text, size and width; the reference holds until the next Wrap call.
    const std::vector<std::string>& Wrap(std::string_view utf8, int pixelSize, bool bold, int maxWidth);

private:
    TTF_Font* Font(int pixelSize, bool bold);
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
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0; // the pixel size the face is set to
    };
    Face faces_[2]; // regular, bold
    bool facesTried_[2] = {false, false};
    std::map<int, int> lineSkips_;       // key: size * 2 + bold
    std::map<Key, int, KeyLess> widths_; // extra: bold
    struct Cached {
        Line line;
        std::list<const Key*>::iterator age;
    };
    std::map<Key, Cached, KeyLess> lines_;                   // extra: bold
    std::list<const Key*> ages_;                             // keys of lines_, most recent first
    std::map<Key, std::vector<std::string>, KeyLess> wraps_; // extra: width * 2 + bold
};

} // namespace engine::sdl
