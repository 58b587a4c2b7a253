// Puzzle objects and templates of the game scene.
#include "content/scenes/SceneParts.h"

namespace content {
void RegisterPuzzleTemplates(engine::World& /*world*/) {}
void AddPuzzleObjects(engine::World& /*world*/, engine::GameObject* /*canvas*/) {}
} // namespace content
