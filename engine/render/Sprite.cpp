// The sprite library: registration, lookup under the resource root and pixel sizes of PNG and SVG files.
#include "engine/render/Sprite.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

namespace {

// The map is built on the first call, so static initialisers elsewhere can use it too. std::less<>
// lets Load search with a string_view without building a std::string first.
std::map<std::string, SpritePtr, std::less<>>& Cache() {
    static std::map<std::string, SpritePtr, std::less<>> cache;
    return cache;
}

Vec2 PngSize(std::ifstream& in) {
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != sizeof header || std::equal(kSignature, kSignature + 8, header) == false) {
        return {};
    }
    // PNG stores numbers high byte first, so 00 00 01 00 reads as 256. Each byte is widened to
    // uint32_t before the shift; as an int, a first byte of 0x80 or more would not fit once
    // shifted by 24.
    auto be32 = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
               (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
    };
    // The 8-byte signature, then 4 bytes of chunk length and 4 of chunk type, put the width at
    // byte 16 and the height at byte 20.
    return {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
}

// The number at the start of an SVG length ("64", "64px", "12.5"); 0 when there is none or a unit other
// than pixels is given.
float SvgLength(const std::string& value) {
    char* end = nullptr;
    float v = std::strtof(value.c_str(), &end);
    std::string unit = end != nullptr ? std::string(end) : std::string();
    return unit.empty() || unit == "px" ? v : 0.0f;
}

std::string SvgAttribute(const std::string& tag, const std::string& name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        // The name must start the tag or follow white space, so a search for "width" passes over
        // "stroke-width".
        bool boundary = at == 0 || tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                        tag[at - 1] == '\r';
        size_t eq = at + name.size();
        while (eq < tag.size() && tag[eq] == ' ') {
            ++eq;
        }
        if (boundary && eq < tag.size() && tag[eq] == '=') {
            size_t q = tag.find_first_of("\"'", eq);
            if (q == std::string::npos) {
                return {};
            }
            size_t close = tag.find(tag[q], q + 1);
            return close == std::string::npos ? std::string() : tag.substr(q + 1, close - q - 1);
        }
        at = eq;
    }
    return {};
}

} // namespace

Vec2 Sprites::SvgPixelSize(std::string_view s) {
    size_t open = s.find("<svg");
    if (open == std::string_view::npos) {
        return {};
    }
    // Cutting the text at the first '>' keeps the width and height of child elements out of the
    // search.
    size_t close = s.find('>', open);
    std::string tag(s.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open));
    float w = SvgLength(SvgAttribute(tag, "width"));
    float h = SvgLength(SvgAttribute(tag, "height"));
    if (w > 0 && h > 0) {
        return {w, h};
    }
    // Reached unless both lengths are positive pixel values: width="100%" counts as 0, and a
    // viewBox of "0 0 64 32" then gives 64 x 32.
    std::istringstream box(SvgAttribute(tag, "viewBox"));
    float x = 0, y = 0;
    if (box >> x >> y >> w >> h && w > 0 && h > 0) {
        return {w, h};
    }
    return {};
}

Vec2 Sprites::ReadPixelSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    if (file.extension() == ".png") {
        return PngSize(in);
    }
    if (file.extension() != ".svg") {
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return SvgPixelSize(text.str());
}

SpritePtr Sprites::Register(std::string path, Vec2 size) {
    // `path` is copied here because the next line moves it into the key. Registering a path again
    // replaces its entry, while holders of the earlier sprite keep that one alive.
    auto sprite = std::make_shared<const Sprite>(Sprite{path, {}, size});
    Cache()[std::move(path)] = sprite;
    return sprite;
}

SpritePtr Sprites::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    if (auto file = Resources::Resolve(path, {".svg", ".png"})) {
        auto sprite = std::make_shared<const Sprite>(Sprite{std::string(path), *file, ReadPixelSize(*file)});
        cache.emplace(std::string(path), sprite);
        return sprite;
    }
    // A miss is not cached: each further Load of the path looks for the file and logs again.
    log::Error("Sprites: no sprite at '" + std::string(path) + "'");
    return nullptr;
}

void Sprites::Clear() {
    Cache().clear();
}

} // namespace engine
