// A step the result and menu buttons share: finding the ad controller (their clicks are the
// ClickSoundScript's, which scene assembly puts on every button).
#pragma once

#include "engine/core/World.h"
#include "game/services/AdMobControllerScript.h"

namespace Travane::button_support {

// The ad controller on the scene's ad object, or none when the scene has no such object.
inline engine::Handle<AdMobControllerScript> FindAdMob() {
    return engine::Handle<AdMobControllerScript>(AdMobControllerScript::Find(engine::world()));
}

} // namespace Travane::button_support
