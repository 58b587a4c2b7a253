// Font files opened once (read or mapped), lines laid out and rasterised with stb_truetype into an LRU
// cache of textures, measuring and wrapping of UTF-8 text.
#include "engine/backend/sdl/FontCache.h"

#include <SDL.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#if !defined(__EMSCRIPTEN__) && (defined(__unix__) || defined(__APPLE__))
#define FIRELANE_MAPS_FONTS 1
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/Painter.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine::sdl {

namespace {

// FaceFor picks and opens a face, and LayOut places the glyphs and can paint their coverage.
// Render makes a texture of that coverage while Measure keeps only the width, so both agree on how
// long a line is, and Wrap breaks text by what Measure says. Results are cached by text, size and
// one extra number. Rendered lines are dropped one by one, least recently used first; widths and
// wraps are dropped all together when their table is full.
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
    // Null when there is no bold file; FaceFor then returns the regular face and its callers
    // embolden it.
    const char* bold;
};
// Tried in order: the first entry whose regular file exists wins, even if it has no bold.
constexpr FontChoice kFonts[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
     "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf", nullptr},
};

// Length in bytes of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
    // The high bits of the first byte give the length, so 0xE3 starts a sequence of 3.
    // Continuation bytes and invalid leads count as 1, which keeps every caller's loop moving
    // forward.
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

} // namespace

// Where a font file's bytes are: read whole into the heap, or mapped read-only.
struct FontCache::Face {
    std::vector<unsigned char> bytes;
    void* mapped = nullptr;
    size_t mappedSize = 0;
    // Holds a pointer into the file's bytes, so those must stay in place as long as the face is
    // used. A copied Face would also unmap the same memory twice.
    stbtt_fontinfo info{};
    int ascent = 0;  // font units, up from the baseline
    int descent = 0; // font units, negative below the baseline
    int lineGap = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
#ifdef FIRELANE_MAPS_FONTS
        if (mapped != nullptr) {
            munmap(mapped, mappedSize);
        }
#endif
    }
};

namespace {

// Larger font files are mapped instead of read (the cut faces are about 150 KB, the system's
// collections 20 MB).
[[maybe_unused]] constexpr std::uintmax_t kMapAbove = std::uintmax_t{1} << 20;

// Font files store numbers with the high byte first. Reading byte by byte works on any machine and
// at any alignment.
uint32_t Big32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Big16(const unsigned char* p) {
    return (uint32_t{p[0]} << 8) | uint32_t{p[1]};
}

// The offset of face 0 when the file's table directory and every table it lists lie inside the file
// (stb_truetype trusts its input: a truncated file must not be read past its end); -1 otherwise.
long FaceOffset(const unsigned char* data, size_t size) {
    // Also keeps `size - 12` below from wrapping round to a huge number.
    if (size < 12) {
        return -1;
    }
    size_t offset = 0;
    if (std::memcmp(data, "ttcf", 4) == 0) {
        if (size < 16) {
            return -1;
        }
        // In a collection the offset of the first face is the four bytes at 12, hence the 16 bytes
        // required above.
        offset = Big32(data + 12);
    }
    if (offset > size - 12) {
        return -1;
    }
    const size_t tables = Big16(data + offset + 4);
    // Each table record takes 16 bytes after the 12-byte header. Dividing the room that is left
    // avoids a product or sum that could pass the end.
    if (tables > (size - offset - 12) / 16) {
        return -1;
    }
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = data + offset + 12 + 16 * i;
        // 64 bits, because in 32 an offset of 0xFFFFFFF0 plus a length of 0x20 would wrap to 0x10
        // and pass the check.
        const uint64_t at = Big32(entry + 8);
        const uint64_t length = Big32(entry + 12);
        if (at + length > size) {
            return -1;
        }
    }
    // stb_truetype has to find the face at the same offset as the one just checked; it gives -1
    // for data it does not recognise as a font.
    return stbtt_GetFontOffsetForIndex(data, 0) == static_cast<int>(offset) ? static_cast<long>(offset) : -1;
}

// Next code point of `s` from `i` (advanced past it); malformed UTF-8 gives U+FFFD, one byte at a time.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t n = SequenceLength(lead);
    if (n == 1 || i + n > s.size()) {
        ++i;
        return lead < 0x80 ? lead : 0xFFFD;
    }
    // Keeps the payload bits of the lead byte, four of them for n = 3. E3 81 82 starts as 3,
    // becomes 0xC1 and ends as 0x3042.
    uint32_t c = lead & (0xFFu >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence can still start a
            // character of its own.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    i += n;
    return c;
}

// The width in pixels that an emboldened glyph's coverage grows by at a pixel size.
int BoldGrowth(int pixelSize) {
    // One pixel up to size 35, two from 36, three from 60.
    return std::max(1, static_cast<int>(std::lround(pixelSize / 24.0)));
}

int CeilPixels(double v) {
    // The small allowance keeps rounding noise from adding a pixel: 20.0000001 stays 20.
    return static_cast<int>(std::ceil(v - 1e-6));
}

} // namespace

FontCache::FontCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// With the files given, probed_ is set at once and Available never searches for others.
FontCache::FontCache(SDL_Renderer* renderer, std::string regularFile, std::string boldFile)
    : renderer_(renderer), regularFile_(std::move(regularFile)), boldFile_(std::move(boldFile)),
      probed_(true) {}

FontCache::~FontCache() {
    for (auto& [key, c] : lines_) {
        DestroyTexture(c.line.texture);
    }
}

bool FontCache::Available() {
    // The search runs once and its failure is remembered too, so the error below is logged a
    // single time. The answer can still turn to false later, when FaceFor clears the file name
    // after a failed open.
    if (!probed_) {
        probed_ = true;
        if (auto regular = Resources::ResolveBuilt(kCutRegular, {""})) {
            regularFile_ = regular->string();
            const auto bold = Resources::ResolveBuilt(kCutBold, {""});
            boldFile_ = bold ? bold->string() : "";
        } else {
            for (const FontChoice& c : kFonts) {
                std::error_code ec;
                if (std::filesystem::exists(c.regular, ec)) {
                    regularFile_ = c.regular;
                    boldFile_ = c.bold != nullptr && std::filesystem::exists(c.bold, ec) ? c.bold : "";
                    break;
                }
            }
        }
        if (regularFile_.empty()) {
            log::Error("sdl: no font with Japanese glyphs found (install fonts-noto-cjk or fonts-vlgothic)");
        }
    }
    return !regularFile_.empty();
}

// Returns null after logging when the file cannot be opened, read or understood. Once stored in
// the face, a buffer or mapping is released by its destructor on the later error paths.
std::unique_ptr<FontCache::Face> FontCache::OpenFace(const std::string& file) {
    auto face = std::make_unique<Face>();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        log::Error("sdl: cannot open font " + file + ": " + ec.message());
        return nullptr;
    }
    const unsigned char* data = nullptr;
#ifdef FIRELANE_MAPS_FONTS
    if (size > kMapAbove) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        void* map = fd >= 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
        // Saved before close, which may overwrite errno.
        const int err = errno;
        if (fd >= 0) {
            // The mapping stays valid after its descriptor is closed.
            close(fd);
        }
        if (map == MAP_FAILED) {
            log::Error("sdl: cannot map font " + file + ": " + std::strerror(err));
            return nullptr;
        }
        face->mapped = map;
        face->mappedSize = size;
        data = static_cast<const unsigned char*>(map);
    }
#endif
    // Taken by files up to the mapping limit, and by all files on platforms without mapping. An
    // empty file passes the read and is turned away by the length check in FaceOffset.
    if (data == nullptr) {
        std::ifstream in(file, std::ios::binary);
        face->bytes.resize(size);
        if (!in ||
            !in.read(reinterpret_cast<char*>(face->bytes.data()), static_cast<std::streamsize>(size))) {
            log::Error("sdl: cannot read font " + file);
            return nullptr;
        }
        data = face->bytes.data();
    }
    const long offset = FaceOffset(data, size);
    if (offset < 0 || stbtt_InitFont(&face->info, data, static_cast<int>(offset)) == 0) {
        log::Error("sdl: cannot read font " + file + ": not a TrueType or OpenType font, or cut short");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // As FreeType (and so SDL_ttf) takes them: the OS/2 table's typographic metrics when the font asks
    // for them (fsSelection bit 7, VL PGothic does), else the horizontal header's.
    const uint32_t os2 =
        stbtt__find_table(face->info.data, static_cast<uint32_t>(face->info.fontstart), "OS/2");
    int typoAscent = 0, typoDescent = 0, typoGap = 0;
    // fsSelection is the two bytes at 62 of the table, so 64 bytes must lie inside the file before
    // it is read. An offset of 0 means that the font has no such table.
    if (os2 != 0 && os2 + 64 <= size && (Big16(data + os2 + 62) & 0x80) != 0 &&
        stbtt_GetFontVMetricsOS2(&face->info, &typoAscent, &typoDescent, &typoGap) != 0) {
        face->ascent = typoAscent;
        face->descent = typoDescent;
        face->lineGap = typoGap;
    }
    return face;
}

// Bold falls back to the regular face when there is no bold file or it fails to open. Callers
// detect this by comparing the result with faces_[0] and ask LayOut to embolden.
FontCache::Face* FontCache::FaceFor(bool bold) {
    if (!Available()) {
        return nullptr;
    }
    // Each face is opened on its first use: a screen with only bold text never reads the regular file.
    if (bold && !boldFile_.empty()) {
        if (!facesTried_[1]) {
            facesTried_[1] = true;
            faces_[1] = OpenFace(boldFile_);
            if (faces_[1] == nullptr) {
                boldFile_.clear(); // the regular face, emboldened
            }
        }
        if (faces_[1] != nullptr) {
            return faces_[1].get();
        }
    }
    if (!facesTried_[0]) {
        facesTried_[0] = true;
        faces_[0] = OpenFace(regularFile_);
        if (faces_[0] == nullptr) {
            // An empty name makes Available false, so later calls return at the top without
            // opening or logging again.
            regularFile_.clear();
            boldFile_.clear();
        }
    }
    return faces_[0].get();
}

// Walks the text twice with the same pen positions: first to find the box that holds all the ink,
// then, if `coverage` is given, to paint into a buffer of that size. With a null `coverage` only
// the measures are worked out.
FontCache::Layout FontCache::LayOut(Face& face, std::string_view utf8, int pixelSize, bool embolden,
                                    std::vector<unsigned char>* coverage) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    const stbtt_fontinfo& info = face.info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    const int grow = embolden ? BoldGrowth(pixelSize) : 0;
    const int ascent = CeilPixels(face.ascent * double{scale});
    const int height = CeilPixels((face.ascent - face.descent) * double{scale});
    // Calls `glyph(index, penX)` for every drawn glyph (index 0: missing) and returns the pen's end.
    auto walk = [&](auto&& glyph) {
        // The pen moves in whole pixels, each advance and kerning rounded on its own, so a glyph's
        // place depends only on the text before it.
        int pen = 0;
        int previous = 0;
        for (size_t i = 0; i < utf8.size();) {
            const uint32_t c = NextCodePoint(utf8, i);
            if (c == 0xFEFF) {
                continue; // a byte order mark
            }
            // A character that the font lacks gives index 0: it is not drawn and takes no kerning,
            // but its advance still moves the pen.
            const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            if (previous != 0 && index != 0) {
                pen +=
                    static_cast<int>(std::lround(stbtt_GetGlyphKernAdvance(&info, previous, index) * scale));
            }
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
            glyph(index, pen);
            pen += static_cast<int>(std::lround(advance * scale));
            previous = index;
        }
        return pen;
    };
    // The box starts as the full line height and only grows, so lines of one face and size share a
    // height unless some ink sticks out.
    int minX = 0, maxX = 0, minY = 0, maxY = height;
    const int pen = walk([&](int index, int x) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (index == 0 || stbtt_IsGlyphEmpty(&info, index) != 0) {
            return;
        }
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        // Ink may begin left of the pen. With x = 0 and x0 = -2, minX becomes -2 and originX 2,
        // and everything is painted two pixels further right.
        minX = std::min(minX, x + x0);
        maxX = std::max(maxX, x + x1 + grow);
        minY = std::min(minY, ascent + y0);
        maxY = std::max(maxY, ascent + y1);
    });
    Layout out;
    // The pen's end counts as well as the ink, so trailing spaces keep their width.
    out.width = std::max(maxX, pen) - minX;
    out.height = maxY - minY;
    out.originX = -minX;
    out.baseline = ascent - minY;
    if (coverage == nullptr || out.width <= 0) {
        return out;
    }
    coverage->assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    walk([&](int index, int x) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (index == 0 || stbtt_IsGlyphEmpty(&info, index) != 0) {
            return;
        }
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        // The stride leaves `grow` spare columns, still zero, at the right of each row for the
        // emboldening to spread into.
        const int w = x1 - x0, h = y1 - y0, stride = w + grow;
        if (w <= 0 || h <= 0) {
            return;
        }
        glyph_.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
        stbtt_MakeGlyphBitmap(&info, glyph_.data(), w, h, stride, scale, scale, index);
        if (grow > 0) {
            // Fake bold: each pixel takes the most coverage of the `grow` pixels to its left and itself.
            for (int y = 0; y < h; ++y) {
                unsigned char* row = glyph_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
                // Runs from right to left because each pixel reads its left neighbours, which must
                // still hold their original values. With grow 1, the row 0 200 50 and a spare 0
                // becomes 0 200 200 50.
                for (int px = stride - 1; px >= 0; --px) {
                    unsigned char m = 0;
                    for (int k = std::max(0, px - grow); k <= std::min(px, w - 1); ++k) {
                        m = std::max(m, row[k]);
                    }
                    row[px] = m;
                }
            }
        }
        const int left = out.originX + x + x0, top = out.baseline + y0;
        for (int y = 0; y < h; ++y) {
            const unsigned char* src = glyph_.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
            unsigned char* dst =
                coverage->data() + static_cast<size_t>(top + y) * static_cast<size_t>(out.width) + left;
            for (int px = 0; px < stride; ++px) {
                // Neighbouring boxes can overlap through kerning or overhang. Taking the larger
                // value keeps the earlier glyph's edge where the later box is empty.
                dst[px] = std::max(dst[px], src[px]);
            }
        }
    });
    return out;
}

// The cache owns the returned line and its texture; both may go when a later call renders new
// text, so use them before that. Null means empty text, no usable face, nothing to lay out or a
// texture that could not be made. None of these is cached, so the next call tries again.
const FontCache::Line* FontCache::Render(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return nullptr;
    }
    const KeyView key{utf8, pixelSize, bold ? 1 : 0};
    if (auto it = lines_.find(key); it != lines_.end()) {
        // Moves the entry to the front of the age list without invalidating the iterator that the
        // entry stores.
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return &it->second.line;
    }
    Face* face = FaceFor(bold);
    if (face == nullptr) {
        return nullptr;
    }
    const Layout layout = LayOut(*face, utf8, pixelSize, bold && face == faces_[0].get(), &coverage_);
    if (layout.width <= 0 || layout.height <= 0) {
        return nullptr;
    }
    pixels_.resize(coverage_.size());
    for (size_t i = 0; i < coverage_.size(); ++i) {
        // Every pixel is white and only alpha carries the coverage. Dark empty pixels would bleed
        // into the glyph edges under the linear filtering set below.
        pixels_[i] = (std::uint32_t{coverage_[i]} << 24) | 0x00FFFFFFu;
    }
    Line line;
    line.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     layout.width, layout.height);
    line.width = layout.width;
    line.height = layout.height;
    if (line.texture == nullptr) {
        return nullptr;
    }
    SDL_UpdateTexture(line.texture, nullptr, pixels_.data(), layout.width * 4);
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
    // Room is made before the new line goes in, so that line cannot be the one dropped. The list
    // points at the map's own keys, so the key is looked up before its entry is erased.
    while (lines_.size() >= kMaxLines && !ages_.empty()) {
        auto old = lines_.find(*ages_.back());
        ages_.pop_back();
        DestroyTexture(old->second.line.texture);
        lines_.erase(old);
    }
    auto slot = lines_.emplace(Key{std::string(utf8), pixelSize, key.extra}, Cached{}).first;
    ages_.push_front(&slot->first);
    slot->second.line = line;
    slot->second.age = ages_.begin();
    return &slot->second.line;
}

int FontCache::LineHeight(int pixelSize, bool bold) {
    // Size and weight share one number: 20 gives 40 for regular and 41 for bold.
    int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = lineSkips_.find(key); it != lineSkips_.end()) {
        return it->second;
    }
    Face* face = FaceFor(bold);
    int skip = pixelSize;
    if (face != nullptr) {
        const float scale =
            stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(std::clamp(pixelSize, 4, 400)));
        // Descent is negative, so subtracting it adds to the height. Ascent 880, descent -120 and
        // no gap in an em of 1000 give 24 pixels at size 24. Without a face the pixel size itself
        // is used and remembered.
        skip = CeilPixels((face->ascent - face->descent + face->lineGap) * double{scale});
    }
    lineSkips_[key] = skip;
    return skip;
}

// Lays the text out without painting it. Gives 0 for empty text and also when no face can be
// opened; the second case is not cached.
int FontCache::Measure(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty()) {
        return 0;
    }
    const KeyView key{utf8, pixelSize, bold ? 1 : 0};
    if (auto it = widths_.find(key); it != widths_.end()) {
        return it->second;
    }
    Face* face = FaceFor(bold);
    if (face == nullptr) {
        return 0;
    }
    const int w = LayOut(*face, utf8, pixelSize, bold && face == faces_[0].get(), nullptr).width;
    if (widths_.size() >= kMaxWidths) {
        // Widths are handed out by value, so emptying the table costs only measuring again.
        widths_.clear();
    }
    widths_.emplace(Key{std::string(utf8), pixelSize, key.extra}, w);
    return w;
}

// The result is a reference into the cache, and a later call with new text may empty the whole
// table. Finish with it or copy it before wrapping anything else.
const std::vector<std::string>& FontCache::Wrap(std::string_view utf8, int pixelSize, bool bold,
                                                int maxWidth) {
    // Zero means no limit, so negative widths share its entry.
    maxWidth = std::max(0, maxWidth);
    // The width is part of the key beside the weight: 300 in bold gives 601.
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
    // `<=` lets a final line break produce an empty last line: "a\n" gives "a" and "". Empty text
    // gives one empty line.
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
                // An empty line takes any character, even one wider than the limit, so each line
                // holds something and the loop always advances.
                if (!line.empty() && Measure(next, pixelSize, bold) > maxWidth) {
                    if (lastSpace != std::string::npos && para[i] != ' ') {
                        // The space itself is dropped. With room for five characters, "ab cde"
                        // overflows at "e": "ab" is put out and the line goes on as "cde".
                        out.push_back(line.substr(0, lastSpace));
                        line = line.substr(lastSpace + 1) + std::string(para.substr(i, n));
                    } else {
                        // With no space to break at, as in Japanese text, the line ends before
                        // this character. A space that overflows is dropped instead of starting
                        // the next line.
                        out.push_back(line);
                        line = para[i] == ' ' ? std::string() : std::string(para.substr(i, n));
                    }
                    lastSpace = std::string::npos;
                } else {
                    line = next;
                }
                if (para[i] == ' ') {
                    // When the space was just dropped and the line is empty, 0 - 1 wraps to npos,
                    // which again means no space to break at.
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
