// Pieces of the scenario runner's snapshot, one per subsystem.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {
// "state" (the game state) and "ads".
void AddStateSnapshot(engine::World& world, nlohmann::json& snapshot);
// "player", "stage" and "pieces".
void AddPuzzleSnapshot(engine::World& world, nlohmann::json& snapshot);
// "ui" (HUD, result panels) and "coinAnim".
void AddUiSnapshot(engine::World& world, nlohmann::json& snapshot);
// "roulette", "gacha", "collection".
void AddRewardSnapshot(engine::World& world, nlohmann::json& snapshot);
// Process-wide state of each subsystem back to first use.
void ResetStateStatics();
void ResetPuzzleStatics();
} // namespace game
