// Speech bubble sizing from the text's lines and characters.
#include "game/ui/SpeechBubbleFitScript.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace Travane {

namespace {

constexpr float kNarrowWidth = 0.55f; // a Latin letter of the bold font, in line heights
constexpr float kWideWidth = 0.9f;    // a kana, kanji or full-width sign

// The width of one line in line heights, reading UTF-8 sequences as one character each.
float LineWidth(std::string_view line) {
    float width = 0.0f;
    for (size_t i = 0; i < line.size();) {
        const auto lead = static_cast<uint8_t>(line[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? kWideWidth : kNarrowWidth;
        i += length;
    }
    return width;
}

} // namespace

engine::Vec2 SpeechBubbleFitScript::SizeFor(std::string_view text, float lineHeight, engine::Vec2 minSize,
                                            engine::Vec2 padding) {
    float widest = 0.0f;
    int lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        widest = std::max(widest, LineWidth(text.substr(start, end - start)));
        ++lines;
        start = end + 1;
    }
    return {std::max(minSize.x, widest * lineHeight + padding.x),
            std::max(minSize.y, static_cast<float>(lines) * lineHeight + padding.y)};
}

void SpeechBubbleFitScript::Start() {
    Fit();
}

void SpeechBubbleFitScript::Update() {
    Fit();
}

void SpeechBubbleFitScript::Fit() {
    engine::Transform* child = transform().Find(TEXT_CHILD);
    auto* text = child != nullptr ? child->gameObject().GetComponent<engine::TextMesh>() : nullptr;
    auto* quad = GetComponent<engine::MeshRenderer>();
    if (text == nullptr || quad == nullptr || (text->text == fitted_ && text->fontSize == fittedFont_)) {
        return;
    }
    fitted_ = text->text;
    fittedFont_ = text->fontSize;
    // The drawer's line height: character size x font size / 10 (13 when the size is the default).
    const float line =
        text->characterSize * static_cast<float>(text->fontSize > 0 ? text->fontSize : 13) * 0.1f;
    const engine::Vec2 size = SizeFor(text->text, line, MinSize, Padding);
    quad->mesh.size = {size.x, size.y, 0.0f};
}

} // namespace Travane
