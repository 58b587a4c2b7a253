// Next-level button of the clear screen: banks the level without bonus and leaves it.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Travane {

class AdMobControllerScript;

class BtnNextLvScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnNextLvScript)
public:
    void Start() override;
    void PointerUpUI();

    // Leaves a banked level: a full gauge goes to the progress result, three stars to the roulette,
    // a CLEAR_INST clear shows an interstitial; the game mode becomes NEXT in every case.
    static void LeaveLevel(AdMobControllerScript* adMob);

private:
    engine::Handle<AdMobControllerScript> AdMob;
};

} // namespace Travane
