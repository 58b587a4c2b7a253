// Materials: how a mesh surface looks (colour, texture, drawer kind), and the library that loads them by
// path.
//
// Contract. A Material is a plain value; renderers share one through std::shared_ptr, so a change to a
// shared material shows on every renderer that uses it (per-renderer copies come from
// MeshRenderer::Material()). The library is process-wide and main-thread only: Register puts a material
// under a resource path (its name defaults to the path's last segment, as an asset is named after its
// file); Load returns the registered material, or reads "<path>.mat" under the resource root once and
// keeps it, and always returns the same shared object for the same path. An unknown path, or a file that
// does not parse, returns nullptr and writes an error log line naming the path.
//
// Material file (".mat", JSON): {"name": "Road", "color": [r, g, b, a] or "#rrggbb[aa]",
// "texture": "Textures/road", "kind": "unlit"}; every key is optional.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

struct Material {
    std::string name;
    Color color = Color::White();
    std::string texture; // sprite resource path, empty for none
    std::string kind;    // free-form hint for the drawer ("standard", "unlit", "water", ...)

    // A copy named "<name> (Instance)", as a renderer makes for its own use.
    static std::shared_ptr<Material> InstanceOf(const Material& shared);
};

using MaterialPtr = std::shared_ptr<Material>;

class Materials {
public:
    static void Register(std::string path, Material material);
    static MaterialPtr Load(std::string_view path);
    static bool IsRegistered(std::string_view path);
    // Forgets every registered and loaded material (tests).
    static void Clear();
};

} // namespace engine
