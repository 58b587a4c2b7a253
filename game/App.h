// The game as the tools see it: installs scenes and templates, names the start scene, adds its
// state to the scenario runner's snapshot and resets its process-wide state.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {

struct SnapshotOptions {
    bool objects = false;
};

// Registers every scene, object template and resource provider of the game in `world`.
void Install(engine::World& world);
// The scene the app starts in.
const char* StartScene();
// Adds the game's own keys (state, player, stage, ui, ...) to a snapshot.
void AddToSnapshot(engine::World& world, nlohmann::json& snapshot, const SnapshotOptions& options);
// Returns every process-wide game state to its first-use condition (restart, tests).
void ResetProcessState();

} // namespace game
