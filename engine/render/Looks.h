// The looks of a world: what a model id of a mesh renderer and an effect id of a particle system show.
//
// Contract. A per-world registry (a World subsystem) that the game fills once, at installation; the
// drawing back end reads it every frame and knows no look by name. A model look draws through the
// ModelPainter the back end hands it, in world units, from the renderer's object, size and materials;
// an effect look lists soft dots ("puffs") as a pure function of the system's play time, so a frame
// drawn twice looks the same and nothing is simulated. Registering an id again replaces its look.
// Lookups by id do not allocate.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class GameObject;
class MeshRenderer;

// The drawing calls a model look makes; corners in world units.
class ModelPainter {
public:
    virtual ~ModelPainter() = default;
    // A shaded box: centre and size in the local units of `m`.
    virtual void Box(const Mat4& m, Vec3 centre, Vec3 size, Color color) = 0;
    // A flat face by its corners (lower left, upper left, upper right, lower right), shaded by its normal
    // when `lit`.
    virtual void Face(const Vec3 corners[4], Color color, bool doubleSided, bool lit) = 0;
    virtual void Triangle(const Vec3 corners[3], Color color, bool lit) = 0;
    // A soft shadow on the ground under the frame `m`, `halfX` by `halfY` local units.
    virtual void Shadow(const Mat4& m, float halfX, float halfY) = 0;
};

// What a model look is drawn for.
struct ModelView {
    GameObject& object;
    const MeshRenderer& renderer;
    Mat4 matrix; // object to world
    Vec3 size;   // the renderer's mesh size
    double time; // game time, for motion
};

using ModelLook = std::function<void(ModelPainter&, const ModelView&)>;

// One soft dot of an effect, in the system's local units (x right, y up the screen, z toward the camera
// when negative).
struct Puff {
    Vec3 offset;
    float size = 0.1f; // diameter, local units
    Color color;
    float stretch = 1.0f; // length / width along `angle` (1: round)
    float angle = 0.0f;   // radians, on the screen
    bool alongY = false;  // stretched along the system's local Y as it appears on the screen
};

using EffectLook = std::function<void(float time, std::vector<Puff>& out)>;

class Looks : public Subsystem {
public:
    explicit Looks(World& /*world*/) {}

    void RegisterModel(std::string id, ModelLook look);
    void RegisterEffect(std::string id, EffectLook look);
    // nullptr when the id has no look.
    const ModelLook* Model(std::string_view id) const;
    const EffectLook* Effect(std::string_view id) const;

private:
    std::map<std::string, ModelLook, std::less<>> models_;
    std::map<std::string, EffectLook, std::less<>> effects_;
};

} // namespace engine
