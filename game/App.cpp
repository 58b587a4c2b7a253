// Registration of the game's scenes and templates with the engine, and its snapshot for the tools.
#include "game/App.h"

#include "content/looks/GameLooks.h"
#include "content/scenes/SceneParts.h"
#include "engine/core/World.h"
#include "engine/platform/ServicesPump.h"
#include "game/Catalogue.h"
#include "game/SnapshotParts.h"
#include "game/services/AdsSnapshot.h"

namespace content {
// Declared by hand here, so a change to the function's name or parameters must be repeated in this
// declaration.
void RegisterGameMainScene(engine::World& world);
}

namespace game {

// Everything is registered into the world passed in, so another world needs its own call. The
// services pump is requested ahead of the registrations.
void Install(engine::World& world) {
    world.Subsystem_<engine::ServicesPump>();
    content::looks::Register(world);
    content::RegisterServiceTemplates(world);
    content::RegisterPuzzleTemplates(world);
    content::RegisterResultTemplates(world);
    content::RegisterGameMainScene(world);
    content::RegisterRewardScenes(world);
}

const char* StartScene() {
    return Travane::catalogue::kSceneGameMain;
}

// The parts write in turn into the same json object, so their keys must not collide. The options
// have no effect here.
void AddToSnapshot(engine::World& world, nlohmann::json& snapshot, const SnapshotOptions& /*options*/) {
    AddStateSnapshot(world, snapshot);
    AddAdsSnapshot(world, snapshot);
    AddPuzzleSnapshot(world, snapshot);
    AddUiSnapshot(world, snapshot);
    AddRewardSnapshot(world, snapshot);
}

// Takes no world: this is for statics that outlive one, not for scene objects.
void ResetProcessState() {
    ResetStateStatics();
    ResetServiceStatics();
    ResetPuzzleStatics();
    ResetUiStatics();
    ResetRewardStatics();
}

} // namespace game
