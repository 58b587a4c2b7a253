// Material slots of a mesh renderer and the per-renderer instance copies.
#include "engine/render/MeshRenderer.h"

namespace engine {

// Keeps the materials and their ownership flags in two parallel arrays that are always resized
// together, so an index valid in one is valid in the other. Access through Material or Materials
// copies an unowned slot once and then returns that copy. Copying a renderer clears the flags,
// because its pointers are then shared with the source.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), mesh(other.mesh), enabled_(other.enabled_), slots_(other.slots_),
      owned_(other.slots_.size(), 0) {}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    slots_.assign(std::make_move_iterator(materials.begin()), std::make_move_iterator(materials.end()));
    owned_.assign(slots_.size(), 0);
}

void MeshRenderer::SetSharedMaterials(std::initializer_list<MaterialPtr> materials) {
    slots_.assign(materials.begin(), materials.end());
    owned_.assign(slots_.size(), 0);
}

MaterialPtr MeshRenderer::SharedMaterial() const {
    return slots_.empty() ? nullptr : slots_[0];
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    if (slots_.empty()) {
        slots_.resize(1);
        owned_.resize(1);
    }
    slots_[0] = std::move(material);
    // With the flag cleared, the next Material() call copies the new material instead of handing
    // out the shared one for changes.
    owned_[0] = 0;
}

MaterialPtr MeshRenderer::OwnSlot(size_t index) {
    // The index must be below the slot count, which both callers ensure. An empty slot stays
    // unowned and is returned as nullptr.
    if (!owned_[index] && slots_[index]) {
        slots_[index] = engine::Material::InstanceOf(*slots_[index]);
        owned_[index] = 1;
    }
    return slots_[index];
}

MaterialPtr MeshRenderer::Material() {
    return slots_.empty() ? nullptr : OwnSlot(0);
}

void MeshRenderer::SetMaterial(MaterialPtr material) {
    if (slots_.empty()) {
        slots_.resize(1);
        owned_.resize(1);
    }
    slots_[0] = std::move(material);
    owned_[0] = 1;
}

std::vector<MaterialPtr> MeshRenderer::Materials() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        OwnSlot(i);
    }
    return {slots_.begin(), slots_.end()};
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials) {
    slots_.assign(std::make_move_iterator(materials.begin()), std::make_move_iterator(materials.end()));
    owned_.assign(slots_.size(), 1);
}

} // namespace engine
