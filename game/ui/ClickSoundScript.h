// The click of a button: every pointer-up the button's bindings take also plays the click, from the
// button's own audio source (added when it has none). Scene assembly puts one on every button and
// binds Play to the button's pointer-up after its own bindings, so the click sounds even when the
// press hides the button.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Travane {

class ClickSoundScript : public engine::Behaviour {
    ENGINE_COMPONENT(ClickSoundScript)
public:
    static constexpr const char* CLICK_SOUND = "Sound/click";

    engine::AudioClipPtr Click;
    // A press that the button refuses (it says why with a sound of its own) makes no click.
    bool Silent = false;

    // Plays the click from the object's audio source.
    static void PlayOn(engine::GameObject& object, const engine::AudioClipPtr& clip);

    // The click, unless Silent or the button is not interactable.
    void Play();
};

} // namespace Travane
