// What the coin gacha button tells the player besides rolling: it looks disabled while the coins are
// short of the price, a press then shakes it, shows a short message and knocks; a roll that ends
// reveals the new skin (it pops in over turning rays with "New skin!"). Visual and sound only: the
// roll, the price and the saves stay ItemGachaScript's.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace Travane {

class ItemGachaScript;
class RewardMotionScript;

class GachaFeedbackScript : public engine::Behaviour {
    ENGINE_COMPONENT(GachaFeedbackScript)
public:
    static constexpr float SHAKE_TIME = 0.4f;
    static constexpr float MESSAGE_TIME = 1.6f;
    static constexpr float REVEAL_TIME = 2.0f;
    static constexpr engine::Color DISABLED_TINT{0.55f, 0.55f, 0.6f, 1.0f};

    engine::Handle<ItemGachaScript> Gacha;
    engine::ObjectHandle TxtShort;             // "Not enough coins"
    engine::ObjectHandle TxtNewSkin;           // "New skin!"
    engine::Handle<RewardMotionScript> Reveal; // the preview's pop and the rays
    engine::AudioClipPtr Deny;

    // True while the gacha charges coins and the player has fewer than its price.
    bool Short() const;
    // Bound to the button's pointer-up: a refused press shakes, says why and knocks.
    void PointerUpGacha();

    void Start() override;
    void Update() override;
    // Greys the button, and silences its click, while the coins are short of the price.
    void ShowDisabledLook();

private:
    float shake_ = 0.0f;
    float message_ = 0.0f;
    float reveal_ = 0.0f;
    int lastMode_ = 0;
    engine::Vec3 home_{};
};

} // namespace Travane
