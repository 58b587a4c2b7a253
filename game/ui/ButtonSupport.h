// Small steps the result and menu buttons share: the click sound and finding the ad controller.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/services/AdMobControllerScript.h"

namespace Travane::button_support {

// Plays the click sound of the button's own audio source, looked up on each press; none, no sound.
inline void PlayClick(const engine::GameObject& button) {
    if (auto* source = button.GetComponent<engine::AudioSource>()) {
        source->Play();
    }
}

// The ad controller on the scene's ad object, or none when the scene has no such object.
inline engine::Handle<AdMobControllerScript> FindAdMob() {
    return engine::Handle<AdMobControllerScript>(AdMobControllerScript::Find(engine::world()));
}

} // namespace Travane::button_support
