// The one-time hint of the first tap-and-swipe stage: a hand over a blank tile shows a tap (a short
// press, "Tap: change the arrow") and then a hold (a ring grows under the pressed finger, "Hold: pick
// a direction"), in turn, until the player touches a tile or presses Play. Then the store remembers
// it under SAVE_KEY and no later stage shows it again.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}
class ArrowControllerScript;

namespace Travane {

class SwipeHintScript : public engine::Behaviour {
    ENGINE_COMPONENT(SwipeHintScript)
public:
    static constexpr const char* SAVE_KEY = "SwipeHintShown";
    static constexpr float TAP_TIME = 1.2f;  // one tap, then a pause
    static constexpr float HOLD_TIME = 1.8f; // one hold with its ring

    // Scene data: the hint's parts (under this object, which stays active and draws nothing).
    engine::ObjectHandle Hand;
    engine::ObjectHandle Ring;
    engine::ObjectHandle Panel; // the caption's backdrop
    engine::Handle<engine::Text> Caption;

    // True once the hint has been seen (the saved key).
    static bool Seen();

    void Update() override;

private:
    void Show(bool shown);
    bool showing_ = false;
    bool pressedSinceShown_ = false;
    float time_ = 0.0f;
    // Whether the stage is a swipe stage (an arrow controller on a live, active object): the one found
    // last answers while it stays so, which is what a search of every object would say.
    bool SwipeStage(engine::World& w);
    engine::Handle<ArrowControllerScript> arrows_;
};

} // namespace Travane
