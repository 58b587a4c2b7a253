// Turns stage files into object trees: the "StagePrefab/StageN" template provider and the builder.
//
// The tree of one stage, under a root at the world origin that carries StageControllerScript (and
// ArrowControllerScript in a tap-and-swipe stage): tiles with "Plane", "WhitePlane" and "RayHitBox",
// corners, houses with their bubble "TxtHelp", "Failde" zones on every cell beside the road that is not a
// house, pickups with their visible child and "kirakira", the start marker "PlayerPos" and, in the
// tutorial stage, the tutorial object. Every trigger volume sits on the layer that camera ray casts
// ignore, so pointer rays reach only the piece tiles' hit boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

#include "content/stages/StageFile.h"
#include "game/Catalogue.h"

namespace engine {
class World;
class GameObject;
} // namespace engine

namespace content::stages {

// Resource paths the builder and the puzzle scene share.
namespace paths {
constexpr const char* kStagePrefix = Travane::catalogue::kStagePrefix;
constexpr const char* kPassEffect = "Effect/Pass";
constexpr const char* kExplosion = "Effect/Explosion";
constexpr const char* kSmoke = "Effect/Smoke";
constexpr const char* kFireLoop = "Effect/FireLoop";
constexpr const char* kFireBurst = "Effect/Fire";
constexpr const char* kWaterSplash = "Effect/WaterSplash";
constexpr const char* kExtinguished = "Effect/FireFighting";
constexpr const char* kLongPressSelector = "UI/LongPressArrowDirection";
constexpr const char* kTapPopup = "UI/TapArrowDirection";
} // namespace paths

// The world points that bound what the stage shows: tile corners, house boxes and the corners of
// each burning house's bubble with either of its texts, at both ends of its sway.
std::vector<engine::Vec3> BoardOutline(const StageDef& stage);

// Where the stage's camera (looking along +Z, `fieldOfView` degrees high) stands so that every point
// of BoardOutline shows inside the board area of the game screen: the file's camera distance when the
// board fits at it, otherwise the nearest distance at which it does, centred in the area.
engine::Vec3 FrameCamera(const StageDef& stage, float fieldOfView = 60.0f);

// Builds the stage's object tree (root returned). `number` only names the root ("Stage3").
engine::GameObject* BuildStage(engine::World& world, const StageDef& stage, int number);

// Registers the provider for "StagePrefab/Stage<N>": it reads "StagePrefab/Stage<N>.json" under the
// resource root each time it is asked. A missing file gives no template; a broken one gives no template
// and writes one error log line per problem, naming the file and line.
void RegisterStageProvider(engine::World& world);

// The stage number in a path "StagePrefab/Stage<N>" (N from 1, no leading zero), or 0.
int StageNumberOf(std::string_view path);

} // namespace content::stages
