// Audio clips: sounds by resource path, as audio sources refer to them.
//
// Contract. Like sprites, a clip is an immutable value shared through std::shared_ptr<const AudioClip>;
// Load returns the cached clip for a path, a registered one, or one whose file "<path>.wav" or
// "<path>.ogg" exists under the resource root. An unknown path returns nullptr and logs an error.
// Nothing is decoded here: the back end reads the file when it first plays it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AudioClip {
    std::string path;
    std::filesystem::path file; // empty for a registered clip without a file
    float length = 0.0f;        // seconds; 0 when unknown
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
public:
    static AudioClipPtr Register(std::string path, float length = 0.0f);
    static AudioClipPtr Load(std::string_view path);
    static void Clear();
};

} // namespace engine
