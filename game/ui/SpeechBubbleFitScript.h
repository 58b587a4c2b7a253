// Sizes a speech bubble to its text: the quad on the bubble's own object grows with the lines of its
// child "TxtHelp", so "Help!" in one line and "Thank\nyou" in two both sit inside the bubble.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Travane {

class SpeechBubbleFitScript : public engine::Behaviour {
    ENGINE_COMPONENT(SpeechBubbleFitScript)
public:
    static constexpr const char* TEXT_CHILD = "TxtHelp";
    // The smallest bubble and the margin around the text, world units.
    static constexpr engine::Vec2 MIN_SIZE{0.9f, 0.55f};
    static constexpr engine::Vec2 PADDING{0.24f, 0.16f};
    engine::Vec2 MinSize = MIN_SIZE;
    engine::Vec2 Padding = PADDING;

    // The size of a bubble that holds `text` in lines of `lineHeight` world units: wide characters
    // (Japanese) take a full line height, narrow ones about six tenths of it.
    static engine::Vec2 SizeFor(std::string_view text, float lineHeight, engine::Vec2 minSize,
                                engine::Vec2 padding);

    void Start() override;
    void Update() override;

private:
    void Fit();
    std::string fitted_;
    int fittedFont_ = -1;
};

} // namespace Travane
