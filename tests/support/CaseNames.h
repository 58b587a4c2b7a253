// Readable names for the instances of a parameterised test: each row of a case table runs as its own
// test with its own fresh fixture, named after the row ("all owned, ad flag" -> "AllOwnedAdFlag").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/platform/System.h"

namespace test_support {

// A test name from a description: each word starts in capitals, letters and digits are kept, and
// anything else (spaces, punctuation) only ends a word, since a test name holds letters, digits
// and underscores only. A description without letters or digits gives "Unnamed".
std::string TestName(std::string_view description);

// The name of one case: a description itself (a scene or button name), or a row that describes
// itself in a member `name`.
template <class Case> std::string CaseNameOf(const Case& c) {
    if constexpr (std::is_convertible_v<const Case&, std::string_view>) {
        return TestName(c);
    } else {
        return TestName(c.name);
    }
}

// The name generator of a case table, and of a product of tables (::testing::Combine), whose
// instances are named by their parts joined with "_".
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseNameOf(info.param);
    }
    template <class... Parts>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Parts...>>& info) const {
        return std::apply(
            [](const Parts&... parts) {
                std::string name;
                ((name += (name.empty() ? "" : "_") + CaseNameOf(parts)), ...);
                return name;
            },
            info.param);
    }
};

// The frame rates a timing case runs at: `dt` seconds a frame.
struct FrameRate {
    const char* name;
    float dt;
};

// The languages the game shows its texts in.
struct LanguageCase {
    const char* name;
    engine::System::Language language;
};
inline constexpr LanguageCase kLanguages[] = {{"en", engine::System::Language::English},
                                              {"ja", engine::System::Language::Japanese}};

} // namespace test_support
