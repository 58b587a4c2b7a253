// UTF-8 checks and short quotes for text from outside.
#include "engine/core/Text.h"

namespace engine::text {

// Picks a length and an allowed range for the second byte from the lead byte, then checks any
// further bytes as plain continuation bytes. Since 0 means end of text as well as a malformed
// byte, a scanning caller must step forward by itself on 0.
size_t Utf8SequenceAt(std::string_view text, size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte (RFC 3629 table)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            lo = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            hi = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            lo = 0x90;
        } else if (lead == 0xF4) {
            hi = 0x8F; // nothing beyond U+10FFFF
        }
    } else {
        return 0;
    }
    // The length test comes first so that the short circuit keeps byte(at + 1) inside the view. E0
    // 80 80 fails here because 0x80 lies below the lo of 0xA0.
    if (at + length > text.size() || byte(at + 1) < lo || byte(at + 1) > hi) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8SequenceAt(text, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8SequenceAt(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD REPLACEMENT CHARACTER
            // Steps over one byte only, so a cut E2 82 at the end yields two replacement
            // characters.
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string ShortQuote(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return ValidUtf8(text);
    }
    size_t end = 0;
    while (end < maxBytes) {
        size_t n = Utf8SequenceAt(text, end);
        // A malformed byte counts as one, so the loop moves on. The limit applies to source bytes:
        // replacements and the dots can make the result longer than maxBytes.
        n = n == 0 ? 1 : n;
        if (end + n > maxBytes) {
            break;
        }
        end += n;
    }
    return ValidUtf8(text.substr(0, end)) + "...";
}

std::string CharacterAt(std::string_view text, size_t at, size_t& length) {
    length = Utf8SequenceAt(text, at);
    if (length > 0) {
        return std::string(text.substr(at, length));
    }
    // An offset past the end also reports one byte and reads as \x00.
    length = 1;
    static const char kHex[] = "0123456789abcdef";
    const auto b = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    return std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
}

std::optional<size_t> JsonNestingBeyond(std::string_view json, int maxDepth) {
    int depth = 0;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            // Skips to the closing quote, stepping over escaped characters so that \" does not end
            // the string. An unclosed string runs to the end of the text.
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                if (json[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers are ignored and bracket kinds are not matched. With maxDepth 2, "[[["
            // returns offset 2.
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace engine::text
