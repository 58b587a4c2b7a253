// The "GameMain" scene: the puzzle, its HUD and the start-up objects.
#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/core/World.h"
#include "game/Catalogue.h"
#include "game/stage/GameMainScript.h"

namespace content {
void RegisterGameMainScene(engine::World& world) {
    world.RegisterScene(Travane::catalogue::kSceneGameMain, [](engine::World& w) {
        // First object of the scene, so that its start-up values are in the game state before any
        // other script of the scene reads them in its own first frame.
        engine::GameObject* main = w.CreateObject(Travane::catalogue::kSceneGameMain);
        auto* script = main->AddComponent<GameMainScript>();
        engine::GameObject* canvas = ui::MakeCanvas(w, "Canvas");
        AddServiceObjects(w);
        AddPuzzleObjects(w, canvas);
        AddResultObjects(w, canvas);
        if (engine::Transform* overlay = canvas->transform().Find("TutorialOverlay")) {
            script->TutorialPrefab = &overlay->gameObject();
        }
        ui::AddClickSounds(canvas);
    });
}
} // namespace content
