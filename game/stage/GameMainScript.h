// The game scene's start-up: the ad object, the values written into the game state, and level loading.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "game/Catalogue.h"

class GameMainScript : public engine::Behaviour {
    ENGINE_COMPONENT(GameMainScript)
public:
    // Prefix of a stage layout's resource path; the stage number in decimal follows it.
    const std::string LEVEL_STAGE_PREFAB = Travane::catalogue::kStagePrefix;
    static constexpr const char* PLAYER_PREFAB_PATH = Travane::catalogue::kSkinPrefabPrefix;
    static constexpr const char* PLAYER_ICON_PATH = Travane::catalogue::kSkinIconPrefix;

    engine::ObjectHandle LevelStage;     // the stage instance now loaded, owned here
    engine::ObjectHandle PlayerPos;      // the current stage's start marker, hidden once found
    engine::ObjectHandle TutorialPrefab; // scene data: the level-1 tutorial overlay

    // Loads the level of the current StageNum (a random layout when it has none).
    void LoadLevelStage();
    // What the game scene writes into the game state before its first frame: level count, progress
    // step, the item table of the skins, the gacha prices and the roulette amounts.
    static void WriteStartUpValues();
    // Answers NEXT: loads the level of the current stage number and writes PLAY. Runs in the
    // per-frame step and at every boundary between the passes of a frame (World::WatchPasses).
    void AnswerNext();

    void Awake() override;
    void Start() override;
    void Update() override;
};
