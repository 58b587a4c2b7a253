// The "GameMain" scene: the puzzle, its HUD and the start-up objects.
#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/core/World.h"

namespace content {
void RegisterGameMainScene(engine::World& world) {
    world.RegisterScene("GameMain", [](engine::World& w) {
        engine::GameObject* canvas = ui::MakeCanvas(w, "Canvas");
        AddServiceObjects(w);
        AddPuzzleObjects(w, canvas);
        AddResultObjects(w, canvas);
    });
}
} // namespace content
