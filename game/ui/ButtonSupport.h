// Small steps the result and menu buttons share: the click sound and finding the ad controller.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/services/AdMobControllerScript.h"

namespace Travane::button_support {

// Name of the scene object that carries the ad controller.
inline constexpr const char* AD_OBJECT_NAME = "AdMob";

// Plays the click sound of the button's own audio source, looked up on each press; none, no sound.
inline void PlayClick(const engine::GameObject& button) {
    if (auto* source = button.GetComponent<engine::AudioSource>()) {
        source->Play();
    }
}

// The ad controller on the scene object "AdMob", or none when the scene has no such object.
inline engine::Handle<AdMobControllerScript> FindAdMob() {
    engine::GameObject* adMob = engine::world().Find(AD_OBJECT_NAME);
    return adMob != nullptr ? adMob->GetComponent<AdMobControllerScript>() : nullptr;
}

} // namespace Travane::button_support
