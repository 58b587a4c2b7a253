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

void ResetProcessState() {
    ResetStateStatics();
    ResetServiceStatics();
    ResetPuzzleStatics();
    ResetUiStatics();
    ResetRewardStatics();
}

} // namespace game
