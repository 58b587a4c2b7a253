// UI text: a string drawn in the element's rectangle with a size, colour and alignment.
//
// Contract. Line breaks ("\n") are kept; longer lines wrap at the rectangle's width when drawn. The text
// is stored as UTF-8; the drawer picks a font that covers Japanese.
#pragma once

#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    int fontSize = 48;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

} // namespace engine
