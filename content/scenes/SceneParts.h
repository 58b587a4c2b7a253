// The pieces each subsystem adds to the game's scenes; the scene builders call them in order.
#pragma once

namespace engine {
class World;
class GameObject;
} // namespace engine

namespace content {

// Object templates and resources of the puzzle: the stage file provider ("StagePrefab/StageN"),
// vehicles ("Player/PlayerN"), effects, materials, sprites and image templates.
void RegisterPuzzleTemplates(engine::World& world);
// Objects of the "GameMain" scene that the puzzle looks up: piece buttons "ImgArrow_0".."3", "BtnPlay",
// "Directional Light", "tutorial" with "finger", "TutorialArrow", the main camera, the "Stage"-tagged
// water-jet parent. `canvas` is the scene's "Canvas".
void AddPuzzleObjects(engine::World& world, engine::GameObject* canvas);

// Templates of the platform services: the ad object "Framework/Prefab/AdMob", the ads-failed panel
// "Framework/Prefab/PnlAdsFailed" and the message box "Framework/Prefab/Msgbox".
void RegisterServiceTemplates(engine::World& world);
// Objects of the "GameMain" scene that carry the analytics and reminder scripts.
void AddServiceObjects(engine::World& world);

// Templates of the result flow (coin for the fly animation, review box data).
void RegisterResultTemplates(engine::World& world);
// Objects of the "GameMain" scene for the result flow and the HUD: the HUD, the clear and failure
// panels, the menu buttons. `canvas` is the scene's "Canvas".
void AddResultObjects(engine::World& world, engine::GameObject* canvas);

// The reward scenes "ProgressResult", "StarRoulette" and "ItemCollection".
void RegisterRewardScenes(engine::World& world);

} // namespace content
