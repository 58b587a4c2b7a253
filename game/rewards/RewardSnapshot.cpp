// Reward screens in the scenario runner's snapshot.
#include "game/SnapshotParts.h"

namespace game {
void AddRewardSnapshot(engine::World& /*world*/, nlohmann::json& /*snapshot*/) {}
void ResetRewardStatics() {}
} // namespace game
