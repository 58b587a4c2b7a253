// Clear-bonus button: a rewarded advertisement multiplies the level's coins, which then fly to the
// counter before the level is left.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Travane {

class AdMobControllerScript;
class CoinGetAnimScript;

class BtnGameClearBonusScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnGameClearBonusScript)
public:
    // Scene data: the label that shows the multiplier ("x5").
    engine::Handle<engine::Text> TxtNum;

    void Start() override;
    void Update() override;
    void PointerUpUI();

private:
    engine::Handle<AdMobControllerScript> AdMob;
    engine::Handle<CoinGetAnimScript> CoinAnim;
};

} // namespace Travane
