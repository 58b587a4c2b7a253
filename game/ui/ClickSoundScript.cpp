// Button clicks played through the object's audio source.
#include "game/ui/ClickSoundScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"

namespace Travane {

void ClickSoundScript::PlayOn(engine::GameObject& object, const engine::AudioClipPtr& clip) {
    if (clip == nullptr) {
        return;
    }
    auto* source = object.GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        source = object.AddComponent<engine::AudioSource>();
        source->clip = clip;
    }
    // A source that holds another clip (the roll's sound on the gacha) plays the click beside it.
    if (source->clip == clip) {
        source->Play();
    } else {
        source->PlayOneShot(clip);
    }
}

void ClickSoundScript::Play() {
    if (Silent) {
        return;
    }
    if (const auto* button = GetComponent<engine::Button>(); button != nullptr && !button->interactable) {
        return;
    }
    PlayOn(gameObject(), Click);
}

} // namespace Travane
