// Result screens and HUD in the scenario runner's snapshot.
#include "game/SnapshotParts.h"

namespace game {
void AddUiSnapshot(engine::World& /*world*/, nlohmann::json& /*snapshot*/) {}
void ResetUiStatics() {}
} // namespace game
