// Font opening by size, line rendering with an LRU cache, measuring and wrapping of UTF-8 text.
#include "engine/backend/sdl/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/backend/sdl/Painter.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine::sdl {

namespace {

constexpr size_t kMaxLines = 600;
constexpr size_t kMaxWidths = 4096;
constexpr size_t kMaxWraps = 1024;

// The game's own faces, cut by the build to the glyphs its texts use (resource paths, looked up
// under the resource root and then among the build's generated files).
constexpr const char* kCutRegular = "Font/NotoSansCJK-Regular.otf";
constexpr const char* kCutBold = "Font/NotoSansCJK-Bold.otf";

// The system's faces, for a build that could not cut its own: the same typeface whole, else VL PGothic.
struct FontChoice {
    const char* regular;
    const char* bold;
};
constexpr FontChoice kFonts[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
     "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf", nullptr},
};

// Length in bytes of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

} // namespace

FontCache::FontCache(SDL_Renderer* renderer) : renderer_(renderer) {}

FontCache::~FontCache() {
    for (auto& [key, c] : lines_) {
        DestroyTexture(c.line.texture);
    }
    for (Face& f : faces_) {
        if (f.font != nullptr) {
            TTF_CloseFont(f.font);
        }
    }
}

bool FontCache::Available() {
    if (!probed_) {
        probed_ = true;
        if (auto regular = Resources::ResolveBuilt(kCutRegular, {""})) {
            regularFile_ = regular->string();
            const auto bold = Resources::ResolveBuilt(kCutBold, {""});
            boldFile_ = bold ? bold->string() : "";
            return true;
        }
        for (const FontChoice& c : kFonts) {
            std::error_code ec;
            if (std::filesystem::exists(c.regular, ec)) {
                regularFile_ = c.regular;
                boldFile_ = c.bold != nullptr && std::filesystem::exists(c.bold, ec) ? c.bold : "";
                break;
            }
        }
        if (regularFile_.empty()) {
            log::Error("sdl: no font with Japanese glyphs found (install fonts-noto-cjk or fonts-vlgothic)");
        }
    }
    return !regularFile_.empty();
}

TTF_Font* FontCache::Font(int pixelSize, bool bold) {
    if (!Available()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 4, 400);
    Face& face = faces_[bold ? 1 : 0];
    if (!facesTried_[bold ? 1 : 0]) {
        facesTried_[bold ? 1 : 0] = true;
        const std::string& file = bold && !boldFile_.empty() ? boldFile_ : regularFile_;
        face.font = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
        face.size = pixelSize;
        if (face.font == nullptr) {
            log::Error("sdl: cannot open font " + file + ": " + TTF_GetError());
        } else if (bold && boldFile_.empty()) {
            TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
        }
    }
    if (face.font != nullptr && face.size != pixelSize) {
        if (TTF_SetFontSize(face.font, pixelSize) != 0) {
            log::Error(std::string("sdl: cannot set the font size: ") + TTF_GetError());
        }
        face.size = pixelSize;
    }
    return face.font;
}

const FontCache::Line* FontCache::Render(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return nullptr;
    }
    const KeyView key{utf8, pixelSize, bold ? 1 : 0};
    if (auto it = lines_.find(key); it != lines_.end()) {
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second.line;
    }
    TTF_Font* font = Font(pixelSize, bold);
    if (font == nullptr) {
        return nullptr;
    }
    std::string text(utf8);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) {
        return nullptr;
    }
    Line line;
    line.texture = SDL_CreateTextureFromSurface(renderer_, s);
    line.width = s->w;
    line.height = s->h;
    SDL_FreeSurface(s);
    if (line.texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
    while (lines_.size() >= kMaxLines && !ages_.empty()) {
        auto old = lines_.find(*ages_.back());
        ages_.pop_back();
        DestroyTexture(old->second.line.texture);
        lines_.erase(old);
    }
    auto slot = lines_.emplace(Key{std::move(text), pixelSize, key.extra}, Cached{}).first;
    ages_.push_front(&slot->first);
    slot->second.line = line;
    slot->second.age = ages_.begin();
    return &slot->second.line;
}

int FontCache::LineHeight(int pixelSize, bool bold) {
    int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = lineSkips_.find(key); it != lineSkips_.end()) {
        return it->second;
    }
    TTF_Font* font = Font(pixelSize, bold);
    int skip = font != nullptr ? TTF_FontLineSkip(font) : pixelSize;
    lineSkips_[key] = skip;
    return skip;
}

int FontCache::Measure(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return 0;
    }
    const KeyView key{utf8, pixelSize, bold ? 1 : 0};
    if (auto it = widths_.find(key); it != widths_.end()) {
        return it->second;
    }
    TTF_Font* font = Font(pixelSize, bold);
    if (font == nullptr) {
        return 0;
    }
    int w = 0, h = 0;
    std::string text(utf8);
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    if (widths_.size() >= kMaxWidths) {
        widths_.clear();
    }
    widths_.emplace(Key{std::move(text), pixelSize, key.extra}, w);
    return w;
}

const std::vector<std::string>& FontCache::Wrap(std::string_view utf8, int pixelSize, bool bold,
                                                int maxWidth) {
    maxWidth = std::max(0, maxWidth);
    const KeyView key{utf8, pixelSize, maxWidth * 2 + (bold ? 1 : 0)};
    if (auto it = wraps_.find(key); it != wraps_.end()) {
        return it->second;
    }
    if (wraps_.size() >= kMaxWraps) {
        wraps_.clear();
    }
    std::vector<std::string> lines;
    WrapInto(utf8, pixelSize, bold, maxWidth, lines);
    return wraps_.emplace(Key{std::string(utf8), pixelSize, key.extra}, std::move(lines)).first->second;
}

void FontCache::WrapInto(std::string_view utf8, int pixelSize, bool bold, int maxWidth,
                         std::vector<std::string>& out) {
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t nl = utf8.find('\n', start);
        std::string_view para =
            utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0 || Measure(para, pixelSize, bold) <= maxWidth) {
            out.emplace_back(para);
        } else {
            // Greedy: extend the line one character at a time, break at the last space when there is one.
            std::string line;
            size_t lastSpace = std::string::npos;
            for (size_t i = 0; i < para.size();) {
                size_t n = SequenceLength(static_cast<unsigned char>(para[i]));
                std::string next = line + std::string(para.substr(i, n));
                if (!line.empty() && Measure(next, pixelSize, bold) > maxWidth) {
                    if (lastSpace != std::string::npos && para[i] != ' ') {
                        out.push_back(line.substr(0, lastSpace));
                        line = line.substr(lastSpace + 1) + std::string(para.substr(i, n));
                    } else {
                        out.push_back(line);
                        line = para[i] == ' ' ? std::string() : std::string(para.substr(i, n));
                    }
                    lastSpace = std::string::npos;
                } else {
                    line = next;
                }
                if (para[i] == ' ') {
                    lastSpace = line.size() - 1;
                }
                i += n;
            }
            out.push_back(line);
        }
        if (nl == std::string_view::npos) {
            break;
        }
        start = nl + 1;
    }
}

} // namespace engine::sdl
