// Reward-coin button: a rewarded advertisement grants RewardCoinNum coins, shown flying to the counter.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Travane {

class AdMobControllerScript;
class CoinGetAnimScript;

class BtnRewardCoinScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnRewardCoinScript)
public:
    // Scene data: the label that shows the reward ("+100").
    engine::Handle<engine::Text> TxtNum;

    void Start() override;
    void Update() override;
    void PointerUpUI();

private:
    engine::Handle<AdMobControllerScript> AdMob;
    engine::Handle<CoinGetAnimScript> CoinAnim;
};

} // namespace Travane
