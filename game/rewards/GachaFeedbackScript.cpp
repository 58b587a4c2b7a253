// The coin gacha's disabled look, refusal and reveal.
#include "game/rewards/GachaFeedbackScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/rewards/ItemGachaScript.h"
#include "game/rewards/RewardMotionScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/ClickSoundScript.h"

namespace Travane {

// Follows a gacha from outside and turns its state into a tint, a shake with a message, and a
// reveal. Update redoes the tint each frame, then counts down shake_, message_ and reveal_ in
// seconds, where zero or less means not running. A refused press starts the first two timers; the
// reveal starts when AnimMode is seen going back to idle. Short decides both the tint and the
// refusal, and is false for a gacha without a price text.
bool GachaFeedbackScript::Short() const {
    const ItemGachaScript* gacha = Gacha.Get();
    return gacha != nullptr && gacha->TxtGachaPrice &&
           GlobalDataScript::CoinCount() < GlobalDataScript::GetNowGachaPrice();
}

void GachaFeedbackScript::Start() {
    // Must be read before any shake, because Update places the button relative to it every frame.
    home_ = transform().LocalPosition();
    if (const ItemGachaScript* gacha = Gacha.Get()) {
        lastMode_ = gacha->AnimMode;
    }
    for (const engine::ObjectHandle& h : {TxtShort, TxtNewSkin}) {
        if (engine::GameObject* o = h.Get()) {
            o->SetActive(false);
        }
    }
    ShowDisabledLook(); // the first drawn frame already shows whether the coins suffice
}

void GachaFeedbackScript::ShowDisabledLook() {
    // Disabled look: greyed while the coins are short; the refused press makes no click.
    const ItemGachaScript* gacha = Gacha.Get();
    // Coins are taken when a roll ends, so they are compared with the price only while idle.
    const bool idle = gacha == nullptr || gacha->AnimMode == ItemGachaScript::ANIME_IDLE;
    const bool refused = idle && Short();
    if (auto* image = GetComponent<engine::Image>()) {
        image->color = refused ? DISABLED_TINT : engine::Color::White();
    }
    if (auto* click = GetComponent<ClickSoundScript>()) {
        click->Silent = refused;
    }
}

void GachaFeedbackScript::PointerUpGacha() {
    const ItemGachaScript* gacha = Gacha.Get();
    // Counterpart of ItemGachaScript::PointerUpGacha: at a price of 100, 99 coins are refused here
    // and 100 start a roll there.
    if (gacha == nullptr || gacha->AnimMode != ItemGachaScript::ANIME_IDLE || !Short()) {
        return;
    }
    shake_ = SHAKE_TIME;
    message_ = MESSAGE_TIME;
    if (engine::GameObject* text = TxtShort.Get()) {
        text->SetActive(true);
    }
    if (Deny != nullptr) {
        ClickSoundScript::PlayOn(gameObject(), Deny);
    }
}

void GachaFeedbackScript::Update() {
    const float dt = gameObject().world().time().deltaTime;
    const ItemGachaScript* gacha = Gacha.Get();
    ShowDisabledLook();

    if (shake_ > 0.0f) {
        shake_ = std::max(0.0f, shake_ - dt);
        // The swing fades with the time left: at shake_ 0.2 the amplitude is 12, and sin(12) puts
        // the button about 6.4 left of home_.
        const float amount = 24.0f * (shake_ / SHAKE_TIME);
        transform().SetLocalPosition({home_.x + std::sin(shake_ * 60.0f) * amount, home_.y, home_.z});
    } else {
        transform().SetLocalPosition(home_);
    }
    if (message_ > 0.0f) {
        message_ -= dt;
        if (message_ <= 0.0f) {
            if (engine::GameObject* text = TxtShort.Get()) {
                text->SetActive(false);
            }
        }
    }

    // A roll that has just ended: the won skin pops in over the rays, with its caption.
    const int mode = gacha != nullptr ? gacha->AnimMode : ItemGachaScript::ANIME_IDLE;
    // Only the change from a running mode to idle counts, so one roll gives one reveal.
    if (lastMode_ != ItemGachaScript::ANIME_IDLE && mode == ItemGachaScript::ANIME_IDLE) {
        reveal_ = REVEAL_TIME;
        if (RewardMotionScript* motion = Reveal.Get()) {
            motion->Pop();
        }
        if (engine::GameObject* text = TxtNewSkin.Get()) {
            text->SetActive(true);
        }
    }
    lastMode_ = mode;
    if (reveal_ > 0.0f) {
        reveal_ -= dt;
        if (reveal_ <= 0.0f) {
            if (engine::GameObject* text = TxtNewSkin.Get()) {
                text->SetActive(false);
            }
        }
    }
}

} // namespace Travane
