// The game's start scene, its snapshot for the tools and the reset of its process-wide state.
#include "game/Game.h"

#include "game/Catalogue.h"
#include "game/SnapshotParts.h"
#include "game/services/AdsSnapshot.h"

namespace game {

const char* StartScene() {
    return Travane::catalogue::kSceneGameMain;
}

void AddToSnapshot(engine::World& world, nlohmann::json& snapshot, const SnapshotOptions& /*options*/) {
    AddStateSnapshot(world, snapshot);
    AddAdsSnapshot(world, snapshot);
    AddPuzzleSnapshot(world, snapshot);
    AddUiSnapshot(world, snapshot);
    AddRewardSnapshot(world, snapshot);
}

// The services, the result flow and the rewards keep no process-wide state of their own: the ad
// controller's lives on its object, which goes with the world, and what the screens share is game state.
void ResetProcessState() {
    ResetStateStatics();
    ResetPuzzleStatics();
}

} // namespace game
