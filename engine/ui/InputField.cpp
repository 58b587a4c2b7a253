// Text input fields: focus, filtered typing and the shown text.
#include "engine/ui/InputField.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Counts code points, not bytes: continuation bytes (10xxxxxx) are skipped, so "aé", three bytes
// long, counts as 2.
size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

} // namespace

// Stores the text as given; the content filter and the character limit apply only in Type.
void InputField::SetText(std::string text) {
    text_ = std::move(text);
    Refresh();
}

void InputField::Type(std::string_view utf8) {
    if (selectedAll_ && !utf8.empty()) {
        text_.clear();
        selectedAll_ = false;
    }
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so "é" takes 2 bytes. A stray
        // byte counts as one, so the loop still moves on.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        std::string_view ch = utf8.substr(i, len);
        i += len;
        if (characterLimit > 0 && Utf8Length(text_) >= static_cast<size_t>(characterLimit)) {
            break;
        }
        if (contentType == ContentType::IntegerNumber) {
            bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            // A minus sign is accepted only as the first character.
            bool sign = ch.size() == 1 && ch[0] == '-' && text_.empty();
            if (!digit && !sign) {
                continue;
            }
        }
        if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20) {
            continue; // control characters never enter a field
        }
        text_.append(ch);
    }
    Refresh();
}

void InputField::Backspace() {
    if (selectedAll_) {
        selectedAll_ = false;
        text_.clear();
        Refresh();
        return;
    }
    if (text_.empty()) {
        return;
    }
    // Steps back over continuation bytes to remove a whole character: in "aé" `at` goes from 2 to
    // 1, leaving "a".
    size_t at = text_.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) {
        --at;
    }
    text_.erase(at);
    Refresh();
}

bool InputField::IsFocused() const {
    EventSystem* es = gameObject().world().FindSubsystem<EventSystem>();
    return es != nullptr && es->Focused() == this;
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (interactable) {
        // Must run before SetFocus, after which IsFocused would be true. A click on a field
        // already in focus leaves the selection as it was.
        selectedAll_ = !IsFocused() || selectedAll_;
        gameObject().world().Subsystem_<EventSystem>().SetFocus(this);
    }
}

void InputField::OnDisable() {
    // Gives the focus up only if this field holds it, so disabling one field does not take it from
    // another.
    if (EventSystem* es = gameObject().world().FindSubsystem<EventSystem>();
        es != nullptr && es->Focused() == this) {
        es->SetFocus(nullptr);
    }
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) {
        t->SetText(text_);
    }
    if (GameObject* p = placeholder.Get()) {
        p->SetActive(text_.empty());
    }
}

} // namespace engine
