// Sprites: pictures by resource path, as UI images and materials refer to them.
//
// Contract. A Sprite is an immutable value shared through std::shared_ptr<const Sprite>. The library is
// process-wide and main-thread only. Load returns the cached sprite for a path; otherwise a sprite
// registered with Register, or one whose file "<path>.svg" or "<path>.png" exists under the resource
// root (its pixel size read from the file when it can be). The same path always gives the same object.
// An unknown path returns nullptr and writes an error log line naming the path.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

struct Sprite {
    std::string path;           // resource path
    std::filesystem::path file; // empty for a registered sprite without a file
    Vec2 size;                  // pixels; (0, 0) when unknown
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
public:
    // Makes `path` loadable without a file (tests, generated pictures).
    static SpritePtr Register(std::string path, Vec2 size = {});
    static SpritePtr Load(std::string_view path);
    static void Clear();

    // Pixel size of a PNG or SVG file; (0, 0) when it cannot be read.
    static Vec2 ReadPixelSize(const std::filesystem::path& file);
    // Pixel size of an SVG picture from its text (its root element's width and height, else its view
    // box); (0, 0) when it names none.
    static Vec2 SvgPixelSize(std::string_view svg);
};

} // namespace engine
