// The clip library: registration and lookup under the resource root, then among the generated sounds.
#include "engine/audio/AudioClip.h"

#include <map>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    return cache;
}

// The same refusals as the resource root applies: such a path is never looked up anywhere.
bool IsSafeResourcePath(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find('\0') == std::string_view::npos &&
           path.find('\\') == std::string_view::npos && path.find("..") == std::string_view::npos;
}

bool IsInside(const fs::path& target, const fs::path& root) {
    auto t = target.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++t) {
        if (t == target.end() || *t != *r) {
            return false;
        }
    }
    return true;
}

// The build writes synthesised clips ("Sound/siren") into its own folder; they are found there when
// the resource root has no file of that name. Symlinks that lead out of that folder are refused.
std::optional<fs::path> ResolveGenerated(std::string_view path) {
#ifdef FIRELANE_GENERATED_DIR
    std::error_code ec;
    const fs::path root = fs::canonical(fs::path(FIRELANE_GENERATED_DIR), ec);
    if (ec) {
        return std::nullopt;
    }
    for (const char* ext : {".wav", ".ogg"}) {
        fs::path candidate = root / (std::string(path) + ext);
        if (!fs::is_regular_file(candidate, ec)) {
            continue;
        }
        fs::path real = fs::canonical(candidate, ec);
        if (!ec && IsInside(real, root)) {
            return real;
        }
    }
#else
    (void)path;
#endif
    return std::nullopt;
}

} // namespace

AudioClipPtr AudioClips::Register(std::string path, float length) {
    auto clip = std::make_shared<AudioClip>(AudioClip{path, {}, length});
    Cache()[std::move(path)] = clip;
    return clip;
}

AudioClipPtr AudioClips::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        return it->second;
    }
    auto file = Resources::Resolve(path, {".wav", ".ogg"}); // logs the reason for a refused path
    if (!file && IsSafeResourcePath(path)) {
        file = ResolveGenerated(path);
    }
    if (!file) {
        log::Error("audio clip not found: " + std::string(path));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(AudioClip{std::string(path), *file, 0.0f});
    cache.emplace(std::string(path), clip);
    return clip;
}

void AudioClips::Clear() {
    Cache().clear();
}

} // namespace engine
