// Skin template files.
#include "content/scenes/SkinFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Text.h"
#include "engine/platform/Resources.h"
#include "game/Catalogue.h"

namespace content {

namespace {

using nlohmann::json;

// A skin file is a handful of names: anything much larger or deeper is not one.
constexpr size_t kMaxSkinBytes = size_t{64} * 1024;
constexpr int kMaxNesting = 4;

int LineAt(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

} // namespace

std::optional<SkinDef> ParseSkin(std::string_view text, const std::string& file, std::string& error) {
    if (text.size() > kMaxSkinBytes) {
        error = file + ": file is " + std::to_string(text.size()) + " bytes; at most " +
                std::to_string(kMaxSkinBytes) + " are allowed";
        return std::nullopt;
    }
    // Checked before the parser runs, so that text nested too deeply is turned away without a
    // document being built from it. The result is the offset of the fault, which LineAt turns into
    // a line.
    if (auto deep = engine::text::JsonNestingBeyond(text, kMaxNesting)) {
        error = file + ":" + std::to_string(LineAt(text, *deep)) + ": values nest more than " +
                std::to_string(kMaxNesting) + " levels deep";
        return std::nullopt;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and LineAt takes offsets from 0, hence the minus one; a
        // count of 0 stays 0 instead of wrapping round.
        error = file + ":" + std::to_string(LineAt(text, e.byte > 0 ? e.byte - 1 : 0)) +
                ": not valid JSON: " + e.what();
        return std::nullopt;
    } catch (const json::exception& e) {
        error = file + ": not readable JSON: " + e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = file + ": a skin is an object with \"model\", \"body\", \"cab\" and \"trim\"";
        return std::nullopt;
    }
    SkinDef def;
    // The first pair spells out its type so that the braced list can be deduced. Fields are
    // checked in this order and the first bad one ends the parse; other keys in the object are
    // ignored.
    for (auto [key, field] : {std::pair<const char*, std::string*>{"model", &def.model},
                              {"body", &def.body},
                              {"cab", &def.cab},
                              {"trim", &def.trim}}) {
        const auto it = doc.find(key);
        // The order of the tests matters: get_ref throws on a value that is not a string, and this
        // code is outside the try block.
        if (it == doc.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            error = file + ": \"" + key + "\" is missing or not a name";
            return std::nullopt;
        }
        *field = it->get<std::string>();
    }
    return def;
}

std::optional<SkinDef> LoadSkin(int skin, std::string& error) {
    const std::string resource = Travane::catalogue::kSkinPrefabPrefix + std::to_string(skin);
    const std::string name = resource + Travane::catalogue::kSkinExtension;
    const auto path = engine::Resources::Resolve(resource, {Travane::catalogue::kSkinExtension});
    if (!path) {
        error = name + ": no such skin file under " + engine::Resources::Root().string();
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in.is_open()) {
        error = path->string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSkin(text.str(), path->string(), error);
}

} // namespace content
