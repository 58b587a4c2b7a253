// The ad controller's part of the scenario runner's snapshot.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {
// Key "ads": {DebugSkip, InitFlg, RewardShowFlg, requests} of the controller on "AdMob", or null when
// there is no such object. `requests` counts what the controller asked of the SDK, by operation.
void AddAdsSnapshot(engine::World& world, nlohmann::json& snapshot);
} // namespace game
