// Text from outside made safe to show: UTF-8 checks, replacement of broken bytes, short quotes, the
// JSON nesting scan, and the log keeping its lines valid.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

using namespace engine::text;

namespace {

TEST(CoreText, BrokenSequencesAreReplacedAndSoundOnesKept) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x92",
         "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x92"},
        {"\xFF", fffd},
        {"a\xC3", "a" + fffd},                           // cut after the lead byte
        {"\xE6\x97x", fffd + fffd + "x"},                // cut three-byte sequence
        {"\xC0\xAF", fffd + fffd},                       // overlong "/"
        {"\xE0\x80\xAF", fffd + fffd + fffd},            // overlong, three bytes
        {"\xED\xA0\x80", fffd + fffd + fffd},            // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // beyond U+10FFFF
        {"\x80\xBF", fffd + fffd},                       // stray continuation bytes
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
        EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.in)));
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out) << c.in;
    }
}

TEST(CoreText, ShortQuotesCutOnCharacterBoundaries) {
    EXPECT_EQ(ShortQuote("short", 10), "short");
    EXPECT_EQ(ShortQuote(std::string(1000, 'x'), 10), "xxxxxxxxxx...");
    // Nine ASCII bytes and a two-byte character: the character is left out whole, not split.
    EXPECT_EQ(ShortQuote("123456789\xC3\xA9tail", 10), "123456789...");
    EXPECT_TRUE(IsValidUtf8(ShortQuote(std::string(100, '\xFF'), 10)));

    size_t n = 0;
    EXPECT_EQ(CharacterAt("a\xC3\xA9", 1, n), "\xC3\xA9");
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(CharacterAt("\xFF", 0, n), "\\xff");
    EXPECT_EQ(n, 1u);
}

TEST(CoreText, NestingScanCountsBracketsOutsideStrings) {
    EXPECT_FALSE(JsonNestingBeyond(R"({"a": [[1], {"b": []}]})", 4));
    EXPECT_EQ(JsonNestingBeyond(R"({"a": [[1], {"b": []}]})", 3), 18u);
    EXPECT_EQ(JsonNestingBeyond(R"({"a": [[1]]})", 2), 7u);
    EXPECT_FALSE(JsonNestingBeyond(R"({"a": "[[[[[[\"[[[["})", 1));
    EXPECT_EQ(JsonNestingBeyond(std::string(100000, '['), 16), 16u);
}

TEST(CoreText, LogLinesAreKeptAsValidUtf8) {
    engine::log::Clear();
    engine::log::Error("SQLite said: \xFF\xFE and caf\xC3\xA9");
    auto lines = engine::log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "SQLite said: \xEF\xBF\xBD\xEF\xBF\xBD and caf\xC3\xA9");
}

} // namespace
