// The registry of model and effect looks.
#include "engine/render/Looks.h"

namespace engine {

// Keeps models and effects in separate maps, so the two may share an id. Lookups return pointers
// into the maps, which stay valid while other ids are added; registering an id again changes the
// look behind its pointer.
void Looks::RegisterModel(std::string id, ModelLook look) {
    models_.insert_or_assign(std::move(id), std::move(look));
}

void Looks::RegisterEffect(std::string id, EffectLook look) {
    effects_.insert_or_assign(std::move(id), std::move(look));
}

const ModelLook* Looks::Model(std::string_view id) const {
    auto it = models_.find(id);
    return it == models_.end() ? nullptr : &it->second;
}

const EffectLook* Looks::Effect(std::string_view id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : &it->second;
}

} // namespace engine
