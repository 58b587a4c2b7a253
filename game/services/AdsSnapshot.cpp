// The ad controller's part of the scenario runner's snapshot.
#include "game/services/AdsSnapshot.h"

#include "engine/core/World.h"
#include "game/services/AdMobControllerScript.h"

namespace game {

void AddAdsSnapshot(engine::World& world, nlohmann::json& snapshot) {
    const engine::GameObject* adMob = world.Find("AdMob");
    const auto* controller =
        adMob != nullptr ? adMob->GetComponent<Travane::AdMobControllerScript>() : nullptr;
    if (controller == nullptr) {
        snapshot["ads"] = nullptr;
        return;
    }
    nlohmann::json requests = nlohmann::json::object();
    for (const auto& [request, count] : controller->SdkRequests()) {
        requests[request] = count;
    }
    snapshot["ads"] = {
        {"DebugSkip", controller->DebugSkip()},
        {"InitFlg", controller->InitFlg()},
        {"RewardShowFlg", controller->RewardShowFlg()},
        {"requests", std::move(requests)},
    };
}

} // namespace game
