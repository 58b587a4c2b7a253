// The text table: the CSV rules, the language chosen at first use, reloading, and the shipped texts.
#include <gtest/gtest.h>

#include <fstream>

#include "game/state/LanguageScript.h"
#include "tests/game/state_fixture.h"
#include "tests/support/TempDir.h"

using Travane::LanguageScript;
using eDISPLAY_NO = LanguageScript::eDISPLAY_NO;
namespace fs = std::filesystem;

namespace {

// Checks how a CSV resource becomes the list of texts that the game looks up by id. Tests write a
// small table with UseCsv, or take the resource root left by SetUp, then pick a column with
// SetLanguageNo, call LoadCsv and compare StrList, GetStr and the captured log. A row's position
// among the accepted rows is its id, so several cases watch for rows that shift. Column and table
// are static state, and a new column has no effect on the texts until LoadCsv runs again.
class StateLanguage : public state_test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        fs::create_directories(root_ / "Framework" / "CSV");
    }
    // Serves `csv` as the language resource.
    void UseCsv(const std::string& csv) {
        // Binary mode keeps the CR and LF bytes as the case wrote them, which the line-ending
        // cases depend on. Truncation drops the table of the previous call, since one test may
        // call this many times.
        std::ofstream out(root_ / "Framework" / "CSV" / "Language.csv", std::ios::binary | std::ios::trunc);
        out << csv;
        out.close();
        engine::Resources::SetRoot(root_);
    }
    test_support::TempDir temp_{"lang"};
    // Declared after temp_ because members are initialised in declaration order and this one reads
    // temp_.
    fs::path root_ = temp_.Path();
};

TEST_F(StateLanguage, CsvRules) {
    struct Case {
        const char* name;
        std::string csv;
        int languageNo;
        std::vector<std::string> texts;
        std::vector<std::string> errors;
    };
    // In the short-line case "only" has no column 1, so the line is logged and gets no id: "d"
    // lands at index 1 instead of 2. Column 0 of the same table accepts all three lines. An empty
    // field differs from a blank line: ",en" read at column 0 still takes an id, with the text "".
    // In the raw strings a backslash and n are two characters, which the load turns into one line
    // break.
    const Case cases[] = {
        {"Japanese column", "ja0,en0\nja1,en1\n", 0, {"ja0", "ja1"}, {}},
        {"other column", "ja0,en0\nja1,en1\n", 1, {"en0", "en1"}, {}},
        {"third field ignored", "a,b,c\n", 1, {"b"}, {}},
        {"third field ignored (ja)", "a,b,c\n", 0, {"a"}, {}},
        {"blank lines skipped", "\n\nr0,e0\nr1,e1\nr2,e2\n\n\nr3,e3\n\n", 1, {"e0", "e1", "e2", "e3"}, {}},
        {"CRLF lines", "a,b\r\nc,d\r\n\r\ne,f\r\n", 1, {"b", "d", "f"}, {}},
        {"CR lines", "a,b\rc,d\r\re,f\r", 1, {"b", "d", "f"}, {}},
        {"mixed endings, no final break", "a,b\rc,d\ne,f\r\ng,h", 0, {"a", "c", "e", "g"}, {}},
        {"backslash n", R"(x,one\ntwo)", 1, {"one\ntwo"}, {}},
        {"backslash r backslash n", R"(x,one\r\ntwo\r\nthree)", 1, {"one\ntwo\nthree"}, {}},
        {"lone backslash r kept", R"(x,a\rb)", 1, {R"(a\rb)"}, {}},
        {"empty fields count", ",en\nja,\n", 0, {"", "ja"}, {}},
        {"empty field in column 1", ",en\nja,\n", 1, {"en", ""}, {}},
        {"short line shifts later ids", "a,b\nonly\nc,d\n", 1, {"b", "d"}, {"language csv no data : only"}},
        {"short line accepted in column 0", "a,b\nonly\nc,d\n", 0, {"a", "only", "c"}, {}},
        {"spaces are kept", " x , y \n", 1, {" y "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCsv(c.csv);
        LanguageScript::SetLanguageNo(c.languageNo);
        // Cleared after the setup so that TakeErrors sees what this load logs and nothing older.
        engine::log::Clear();
        LanguageScript::LoadCsv();
        EXPECT_EQ(LanguageScript::StrList(), c.texts);
        EXPECT_EQ(TakeErrors(), c.errors);
    }
}

TEST_F(StateLanguage, BlankLineBetweenRowsThreeAndFourKeepsEveryId) {
    std::string csv;
    std::string withBlank;
    for (int i = 0; i < LanguageScript::DISPLAY_NO_COUNT; ++i) {
        const std::string line = "ja" + std::to_string(i) + ",en" + std::to_string(i) + "\n";
        csv += line;
        withBlank += line;
        // The extra break follows row 3, just before OPEN, whose id is 4. If it took an id, OPEN
        // would no longer answer "en4", and LOADING_MESSAGE, id 20, would answer "en19".
        if (i == 3) {
            withBlank += "\n";
        }
    }
    UseCsv(withBlank);
    LanguageScript::SetLanguageNo(1);
    LanguageScript::LoadCsv();
    ASSERT_EQ(LanguageScript::StrList().size(), static_cast<size_t>(LanguageScript::DISPLAY_NO_COUNT));
    EXPECT_EQ(LanguageScript::GetStr(eDISPLAY_NO::OPEN), "en4");
    EXPECT_EQ(LanguageScript::GetStr(eDISPLAY_NO::LOADING_MESSAGE), "en20");
}

TEST_F(StateLanguage, FirstUsePicksTheColumnFromTheSystemLanguage) {
    struct Case {
        engine::System::Language language;
        int languageNo;
        const char* log;
        const char* text;
    };
    const Case cases[] = {
        {engine::System::Language::Japanese, 0, "SystemLanguage = Japanese", "ja"},
        {engine::System::Language::English, 1, "SystemLanguage = No Japanese", "en"},
        {engine::System::Language::Other, 1, "SystemLanguage = No Japanese", "en"},
    };
    UseCsv("ja,en\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // The column is picked on first access, so without the reset the second case would still
        // see the first case's column.
        LanguageScript::ResetStatics();
        engine::System::SetLanguageOverride(c.language);
        engine::log::Clear();
        // The first access of any kind loads the table before it answers.
        EXPECT_EQ(LanguageScript::GetStr(eDISPLAY_NO::STAR_GET_TITLE), c.text);
        EXPECT_EQ(LanguageScript::LanguageNo(), c.languageNo);
        // One line in total: the LanguageNo call after GetStr must not pick the language, and log
        // it, a second time.
        EXPECT_EQ(TakeDebug(), std::vector<std::string>{c.log});
    }
}

TEST_F(StateLanguage, SwitchingTheColumnTakesEffectOnReload) {
    engine::System::SetLanguageOverride(engine::System::Language::Japanese);
    ASSERT_EQ(LanguageScript::LanguageNo(), 0);
    // A copy, not a reference, so the later comparisons still have the old texts after the reload.
    const std::vector<std::string> japanese = LanguageScript::StrList();
    ASSERT_EQ(japanese.size(), static_cast<size_t>(LanguageScript::DISPLAY_NO_COUNT));

    LanguageScript::SetLanguageNo(1);
    EXPECT_EQ(LanguageScript::StrList(), japanese); // not reloaded yet
    LanguageScript::LoadCsv();
    const std::vector<std::string> english = LanguageScript::StrList();
    ASSERT_EQ(english.size(), static_cast<size_t>(LanguageScript::DISPLAY_NO_COUNT));
    for (size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(i);
        if (english[i] != "OK") { // the one word both languages write alike
            EXPECT_NE(english[i], japanese[i]);
        }
    }
    LanguageScript::SetLanguageNo(0);
    LanguageScript::LoadCsv();
    // Equality also shows that a load replaces the list; appending would leave it longer.
    EXPECT_EQ(LanguageScript::StrList(), japanese);
}

TEST_F(StateLanguage, IdWithoutARowAnswersEmptyAndLogs) {
    // Two rows give ids 0 and 1, so a higher id and -1 have no text.
    UseCsv("a,b\nc,d\n");
    LanguageScript::SetLanguageNo(1);
    LanguageScript::LoadCsv();
    engine::log::Clear();
    EXPECT_EQ(LanguageScript::GetStr(eDISPLAY_NO::STAR_GET_THREE_MORE), "");
    EXPECT_EQ(LanguageScript::GetStr(static_cast<eDISPLAY_NO>(-1)), "");
    EXPECT_EQ(TakeErrors().size(), 2u);
    EXPECT_EQ(LanguageScript::GetStr(eDISPLAY_NO::STAR_GET_FIRST_PRIZE), "d");
    // Empty because the TakeErrors above already drained the two messages and a valid id logs
    // none.
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(StateLanguage, MissingResourceLeavesAnEmptyTable) {
    engine::Resources::SetRoot(root_); // no Language.csv there
    LanguageScript::LoadCsv();
    EXPECT_TRUE(LanguageScript::StrList().empty());
    EXPECT_FALSE(TakeErrors().empty());
    EXPECT_EQ(LanguageScript::GetStr(eDISPLAY_NO::OPEN), "");
}

TEST_F(StateLanguage, ShippedTableHasEveryTextInBothLanguages) {
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        LanguageScript::SetLanguageNo(column);
        engine::log::Clear();
        LanguageScript::LoadCsv();
        EXPECT_TRUE(TakeErrors().empty());
        ASSERT_EQ(LanguageScript::StrList().size(), static_cast<size_t>(LanguageScript::DISPLAY_NO_COUNT));
        for (const std::string& text : LanguageScript::StrList()) {
            // An empty field still counts as a row, so the size check alone would not notice a
            // text left blank in one language.
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find('\\'), std::string::npos) << text; // every escape was turned into a break
        }
    }
    // The messages the ad controller shows say what they are about.
    LanguageScript::SetLanguageNo(1);
    LanguageScript::LoadCsv();
    EXPECT_NE(LanguageScript::GetStr(eDISPLAY_NO::LOADING_MESSAGE).find("Loading advertisements"),
              std::string::npos);
    EXPECT_NE(LanguageScript::GetStr(eDISPLAY_NO::ADS_FAILED).find("could not be loaded"), std::string::npos);
    LanguageScript::SetLanguageNo(0);
    LanguageScript::LoadCsv();
    EXPECT_NE(LanguageScript::GetStr(eDISPLAY_NO::LOADING_MESSAGE).find("広告を読み込んでいます"),
              std::string::npos);
    EXPECT_NE(LanguageScript::GetStr(eDISPLAY_NO::ADS_FAILED).find("広告を読み込めませんでした"),
              std::string::npos);
}

} // namespace
