// Registration of the game's scenes and templates with the engine.
#include "content/Content.h"

#include "content/looks/GameLooks.h"
#include "content/scenes/SceneParts.h"
#include "engine/core/World.h"
#include "engine/platform/ServicesPump.h"

namespace content {

void RegisterGameMainScene(engine::World& world);

void Install(engine::World& world) {
    world.Subsystem_<engine::ServicesPump>();
    looks::Register(world);
    RegisterServiceTemplates(world);
    RegisterPuzzleTemplates(world);
    RegisterResultTemplates(world);
    RegisterGameMainScene(world);
    RegisterRewardScenes(world);
}

} // namespace content
