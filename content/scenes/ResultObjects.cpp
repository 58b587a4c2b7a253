// The game scene's HUD, result panels and menu buttons.
#include "content/scenes/SceneParts.h"

namespace content {
void RegisterResultTemplates(engine::World& /*world*/) {}
void AddResultObjects(engine::World& /*world*/, engine::GameObject* /*canvas*/) {}
} // namespace content
