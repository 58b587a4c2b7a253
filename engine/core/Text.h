// Text from outside the program (files, saved strings, library messages) made safe to show: valid
// UTF-8, and a short quote of a value that may be arbitrarily long or deep.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::text {

// Length in bytes of the well-formed UTF-8 sequence that starts at `text[at]`, or 0 when the byte
// there does not start one (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t Utf8SequenceAt(std::string_view text, size_t at);

bool IsValidUtf8(std::string_view text);

// `text` with every byte that is not part of a well-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// At most `maxBytes` of `text` (cut on a character boundary, "..." appended when cut), made valid UTF-8.
std::string ShortQuote(std::string_view text, size_t maxBytes = 80);

// One character of `text` at `at` for a message: the character itself when it is well-formed UTF-8,
// else the byte as \xNN. `length` receives how many bytes it took (at least 1).
std::string CharacterAt(std::string_view text, size_t at, size_t& length);

// Offset of the first `[` or `{` of JSON text that opens a level deeper than `maxDepth` (brackets
// inside strings do not count), or nullopt when the text nests no deeper. Reading nested values
// recurses, so text from outside is checked with this before it is parsed.
std::optional<size_t> JsonNestingBeyond(std::string_view json, int maxDepth);

} // namespace engine::text
