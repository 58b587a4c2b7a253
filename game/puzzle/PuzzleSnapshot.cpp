// Puzzle state in the scenario runner's snapshot.
#include "game/SnapshotParts.h"

namespace game {
void AddPuzzleSnapshot(engine::World& /*world*/, nlohmann::json& /*snapshot*/) {}
void ResetPuzzleStatics() {}
} // namespace game
