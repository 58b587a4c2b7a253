// The game's catalogue: the stages, skins, scenes and the ad object, each named in one place.
//
// Stages and skins are counted from their files, so either is added by adding its files: StageCount()
// is the highest N for which "StagePrefab/Stage<N>.json" is a resource, SkinCount() the highest N for
// which the skin template "Player/Player<N>.json" is one (a gap below it stays in the count, so a
// missing file is reported instead of silently shortening the game or the collection). Skin N is the
// template "Player/Player<N>" (its file names the fire engine's model look and materials) with the
// icon "Icon/Player_<N>".
#pragma once

namespace Travane::catalogue {

// The product as the desktop and the stores know it. The user's data folder is
// "<the platform's user data folder>/<kOrganisation>/<kDataFolder>/" (~/.local/share/Travane/FireLane/).
inline constexpr const char* kProductName = "Fire Lane";
inline constexpr const char* kIdentifier = "io.firelane.game";
inline constexpr const char* kOrganisation = "Travane";
inline constexpr const char* kDataFolder = "FireLane";
inline constexpr const char* kWindowTitle = "Fire Lane";
// The window's icon: the red ladder truck, the first skin's icon.
inline constexpr const char* kWindowIcon = "Icon/Player_1";

// Stage layouts: the resource "StagePrefab/Stage<N>" is read from "StagePrefab/Stage<N>.json".
inline constexpr const char* kStagePrefix = "StagePrefab/Stage";
inline constexpr const char* kStageFolder = "StagePrefab";
inline constexpr const char* kStageExtension = ".json";
// The number of stages the resource root holds (0 when it holds none).
int StageCount();

// Vehicle skins: the template "Player/Player<N>" is read from "Player/Player<N>.json".
inline constexpr const char* kSkinPrefabPrefix = "Player/Player";
inline constexpr const char* kSkinFolder = "Player";
inline constexpr const char* kSkinExtension = ".json";
inline constexpr const char* kSkinIconPrefix = "Icon/Player_";
// The number of skins the resource root holds (0 when it holds none): the items of the collection,
// the gacha and the roulette.
int SkinCount();

// Scenes.
inline constexpr const char* kSceneGameMain = "GameMain";
inline constexpr const char* kSceneProgressResult = "ProgressResult";
inline constexpr const char* kSceneStarRoulette = "StarRoulette";
inline constexpr const char* kSceneItemCollection = "ItemCollection";

// The one scene object that carries the ad controller, and the template it is made from.
inline constexpr const char* kAdObjectName = "AdMob";
inline constexpr const char* kAdTemplate = "Framework/Prefab/AdMob";

} // namespace Travane::catalogue
