// Progress gauge: counts the label up to the progress the player will have after this level and
// fills the present box image to match.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Travane {

class UIProgressScript : public engine::Behaviour {
    ENGINE_COMPONENT(UIProgressScript)
public:
    // Fill amount of the present box for a shown progress value: 0 gives 0.05, 100 gives 0.98.
    static float FillFor(int value);

    bool AnimFlg = true;
    static constexpr float PROGRESS_TIME = 1.0f;
    float StartTime = 0.0f;

private:
    engine::Handle<engine::Text> TxtProgress;

public:
    // Scene data: the coloured present box, an image of type Filled.
    engine::ObjectHandle ColorPresentBox;

private:
    engine::Handle<engine::Image> ImgColorPresentBox;

public:
    void Start() override;
    void OnEnable() override;
    // Hidden before the count-up ended (the level was banked or retried at once): the present box is
    // brought to the progress the player now has, so it does not show a figure from the middle of
    // the count for the whole next level.
    void OnDisable() override;
    void Update() override;
};

} // namespace Travane
