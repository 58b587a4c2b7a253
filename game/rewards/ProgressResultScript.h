// The progress reward screen: offers the first skin not owned (or coins) for a rewarded advertisement.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

class ProgressResultScript : public engine::Behaviour {
    ENGINE_COMPONENT(ProgressResultScript)
public:
    // Scene data.
    engine::Handle<engine::Text> TxtNum; // the amount under the reward icon
    engine::ObjectHandle ImgCongra;      // shown until the reward is granted
    engine::ObjectHandle TxtSkinGet;     // text with an audio source, shown at the grant
    engine::ObjectHandle ImgGetBtn;      // pointer-up: PointerUpGet
    engine::ObjectHandle TxtNoThanks;    // pointer-up: PointerUpNoThanks
    // The controller of the "AdMob" object, looked up before the first frame.
    engine::Handle<AdMobControllerScript> AdMob;
    // The skin on offer; none when every skin is owned.
    GlobalDataScript::ItemPtr ItemObj;

    static constexpr const char* TXTCOIN = "Coin Get !";

    void Start() override;
    void Update() override;

    void PointerUpGet();
    void PointerUpNoThanks();
    void ReturnGameScene();
};

} // namespace Travane
