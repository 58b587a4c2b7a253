// Skip button: a rewarded advertisement passes the level without banking anything.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Travane {

class AdMobControllerScript;

class BtnSkipScript : public engine::Behaviour {
    ENGINE_COMPONENT(BtnSkipScript)
public:
    void Start() override;
    void Update() override;
    void PointerUpUI();

private:
    engine::Handle<AdMobControllerScript> AdMob;
};

} // namespace Travane
