// UI text input field: takes keyboard text while it has the focus and shows it in its text element.
//
// Contract. A click gives the field the focus (the event system keeps one focused field) with its
// whole text selected, as on a phone: the first text typed then replaces it, a backspace clears it.
// Later text is appended, filtered by the content type and cut at the character limit (0: none). The shown
// text element (`textComponent`) is kept in step with `text`; the placeholder shows while the text is empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/PointerEvents.h"

namespace engine {

class Text;

class InputField : public Behaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(InputField)
public:
    enum class ContentType { Standard, IntegerNumber };

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    bool interactable = true;
    Handle<Text> textComponent;
    ObjectHandle placeholder;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    // Keyboard input while focused.
    void Type(std::string_view utf8);
    void Backspace();
    bool IsFocused() const;

    void Start() override { Refresh(); }
    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;

private:
    void Refresh();
    std::string text_;
    bool selectedAll_ = false; // focused by a click, nothing typed since
};

} // namespace engine
