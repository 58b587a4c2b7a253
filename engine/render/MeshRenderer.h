// Mesh renderers: what shape an object shows and with which materials (state for the drawer).
//
// Contract. The renderer keeps one material per slot. SharedMaterial(s) are the materials as assigned,
// possibly shared with other renderers. Material() / Materials() give this renderer its own copies on
// first access: the copy of a shared material "Road" is named "Road (Instance)", replaces the slot, and
// is returned on every later access (and by SharedMaterial from then on). SetMaterial / SetMaterials put
// the given materials into the slots as this renderer's own, without copying them again. A copy of the
// renderer (Instantiate of a live object) shares the slot materials and makes its own instances anew.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

enum class MeshKind { Plane, Box, Quad, Model };

// The shape to draw: a unit primitive scaled by `size`, or a model by its look id (the world's Looks).
struct MeshDesc {
    MeshKind kind = MeshKind::Box;
    std::string modelName; // for MeshKind::Model: the id of its look
    Vec3 size{1, 1, 1};
    // Sorted as if this many units nearer the camera (a sign that must stay readable in front of what
    // stands before it).
    float depthBias = 0.0f;
};

class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    MeshDesc mesh;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    std::span<const MaterialPtr> SharedMaterials() const { return slots_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    void SetSharedMaterials(std::initializer_list<MaterialPtr> materials);
    // Slot 0, or nullptr when there is none.
    MaterialPtr SharedMaterial() const;
    void SetSharedMaterial(MaterialPtr material);

    // Slot 0 as this renderer's own copy (nullptr when the slot is empty).
    MaterialPtr Material();
    void SetMaterial(MaterialPtr material);
    // Every slot as this renderer's own copy.
    std::vector<MaterialPtr> Materials();
    void SetMaterials(std::vector<MaterialPtr> materials);

private:
    MaterialPtr OwnSlot(size_t index);

    bool enabled_ = true;
    // Pooled: a stage has thousands of renderers, nearly all with one slot.
    pool::Vector<MaterialPtr> slots_;
    pool::Vector<uint8_t> owned_; // 1 where the slot holds this renderer's own material
};

} // namespace engine
