// Test names from case descriptions.
#include "tests/support/CaseNames.h"

#include <cctype>

namespace test_support {

std::string TestName(std::string_view description) {
    std::string name;
    bool wordStart = true;
    for (const char ch : description) {
        // The cctype calls need an unsigned char value; a negative char from a non-ASCII byte
        // would be undefined behaviour.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) == 0) {
            wordStart = true;
            continue;
        }
        // Later letters keep their case, so "no HUD" gives "NoHUD"; "a-b" and "a b" both give
        // "AB".
        name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
        wordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}

} // namespace test_support
