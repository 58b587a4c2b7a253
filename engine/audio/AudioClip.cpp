// The clip library: registration and lookup under the resource root, then among the generated sounds.
#include "engine/audio/AudioClip.h"

#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    return cache;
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
    // The build writes synthesised clips ("Sound/siren") into its own folder; they are found there
    // when the resource root has no file of that name.
    const auto file = Resources::ResolveBuilt(path, {".wav", ".ogg"});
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
