// The material library: registration, loading of ".mat" files and instance copies.
#include "engine/render/Material.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/platform/Resources.h"

namespace engine {

namespace {

// Resolves material paths to shared objects through one process-wide map: a hit returns the stored
// pointer, while a miss looks for a file, parses its JSON and stores the result. A failed parse is
// logged but not stored, so the next load of that path reads the file again. The transparent
// comparator lets a string_view be looked up without building a string.
std::map<std::string, MaterialPtr, std::less<>>& Library() {
    static std::map<std::string, MaterialPtr, std::less<>> library;
    return library;
}

std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    // "Roads/Main" gives "Main"; a path without a slash is returned whole.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool ParseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    // Alpha starts at 1, so a six-digit colour is opaque.
    float parts[4] = {1, 1, 1, 1};
    // Channel i has its digits at 1 + 2i and 2 + 2i, so 7 characters make three passes and 9 make
    // four.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int v = 0;
        for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
            char c = text[k];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) {
                return false;
            }
            v = v * 16 + d;
        }
        // "80" is 8 * 16 + 0 = 128, which becomes about 0.502.
        parts[i] = static_cast<float>(v) / 255.0f;
    }
    // Written only after every digit has parsed, so a bad string leaves the caller's colour
    // untouched.
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Reads a ".mat" file; reports the problem with the file name and returns nullptr when it does not parse.
MaterialPtr ReadMaterialFile(std::string_view path, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto fail = [&](const std::string& why) {
        log::Error("Materials: " + file.string() + ": " + why);
        return MaterialPtr{};
    };
    // The last argument turns off exceptions: bad input yields a discarded value. A file that
    // could not be opened leaves the text empty and is reported the same way.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return fail("not a JSON object");
    }
    auto m = std::make_shared<Material>();
    m->name = LastSegment(path);
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            return fail("\"name\" must be a string");
        }
        m->name = it->get<std::string>();
    }
    if (auto it = j.find("color"); it != j.end()) {
        if (it->is_string()) {
            if (!ParseHexColor(it->get<std::string>(), m->color)) {
                return fail("\"color\" must be #rrggbb or #rrggbbaa");
            }
        } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
            // Three components leave alpha at 1; the numbers are taken as written, without
            // clamping to 0..1.
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < it->size(); ++i) {
                if (!(*it)[i].is_number()) {
                    return fail("\"color\" components must be numbers");
                }
                c[i] = (*it)[i].get<float>();
            }
            m->color = {c[0], c[1], c[2], c[3]};
        } else {
            return fail("\"color\" must be [r, g, b(, a)] or a hex string");
        }
    }
    for (auto [key, field] : {std::pair{"texture", &m->texture}, std::pair{"kind", &m->kind}}) {
        if (auto it = j.find(key); it != j.end()) {
            if (!it->is_string()) {
                return fail(std::string("\"") + key + "\" must be a string");
            }
            *field = it->get<std::string>();
        }
    }
    return m;
}

} // namespace

std::shared_ptr<Material> Material::InstanceOf(const Material& shared) {
    auto copy = pool::MakeShared<Material>(shared);
    // The suffix is added on each copy, so an instance of "Road (Instance)" is named "Road
    // (Instance) (Instance)".
    copy->name += " (Instance)";
    return copy;
}

void Materials::Register(std::string path, Material material) {
    if (material.name.empty()) {
        material.name = LastSegment(path);
    }
    // Registering a path again stores a new object; renderers that hold the earlier pointer keep
    // the earlier material. The default name has to be taken before the path is moved from.
    Library()[std::move(path)] = std::make_shared<Material>(std::move(material));
}

MaterialPtr Materials::Load(std::string_view path) {
    auto& lib = Library();
    if (auto it = lib.find(path); it != lib.end()) {
        return it->second;
    }
    if (auto file = Resources::Resolve(path, {".mat"})) {
        MaterialPtr m = ReadMaterialFile(path, *file);
        if (m) {
            lib.emplace(std::string(path), m);
        }
        return m;
    }
    log::Error("Materials: no material at '" + std::string(path) + "'");
    return nullptr;
}

bool Materials::IsRegistered(std::string_view path) {
    return Library().find(path) != Library().end();
}

void Materials::Clear() {
    // Releases only the library's references: materials still held elsewhere live on, and a later
    // Load of the same path returns a different object.
    Library().clear();
}

} // namespace engine
