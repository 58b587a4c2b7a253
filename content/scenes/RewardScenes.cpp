// Result flow, HUD and reward scenes.
#include "content/scenes/SceneParts.h"

namespace content {
void AddResultObjects(engine::World& /*world*/, engine::GameObject* /*canvas*/) {}
void RegisterRewardScenes(engine::World& /*world*/) {}
} // namespace content
