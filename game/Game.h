// The game as the mid-end and the tools see it: the start scene, its state in the scenario runner's
// snapshot, and the reset of its process-wide state. Its scenes and templates are installed by the
// content layer (content/Content.h).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {

struct SnapshotOptions {
    bool objects = false;
};

// The scene the app starts in.
const char* StartScene();
// Adds the game's own keys (state, player, stage, ui, ...) to a snapshot.
void AddToSnapshot(engine::World& world, nlohmann::json& snapshot, const SnapshotOptions& options);
// Returns every process-wide game state to its first-use condition (boot, restart, tests).
void ResetProcessState();

} // namespace game
