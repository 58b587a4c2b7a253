// One language at a time: every caption a scene shows, in each state a player meets it, is a row of
// the text table in the player's language (or one of the texts the game gives literally, or a figure);
// in Japanese no English word is left on screen.
#include <regex>
#include <set>
#include <tuple>

#include "content/Content.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "game/stage/GameMainScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GameTest.h"

namespace {

using GD = Travane::GlobalDataScript;
using Mode = GD::E_GAME_MODE;
using Travane::LanguageScript;

struct Screen {
    const char* name;
    const char* scene;
    Mode mode;
    int stars;
    int progress;
};

// Texts the game gives as they are, whatever the language, and the testers' debug panel.
const std::set<std::string> kLiterals = {"★5", "no thanks", "Thank\nyou", "%", "OK"};

bool IsFigure(const std::string& text) {
    static const std::regex figure(R"([x+]?[0-9]+)");
    return std::regex_match(text, figure);
}

class UiCaptions : public game_test::GameTest {
protected:
    // The texts of every shown Text in the scene (the debug panel's excluded: testers' words).
    std::vector<std::pair<std::string, std::string>> ShownTexts() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (engine::GameObject* o : world_->AllObjects()) {
            auto* text = o->GetComponent<engine::Text>();
            if (o->IsDestroyed() || text == nullptr || !text->Enabled() || !o->ActiveInHierarchy() ||
                text->GetText().empty()) {
                continue;
            }
            bool debug = false;
            for (engine::Transform* t = &o->transform(); t != nullptr; t = t->Parent()) {
                debug = debug || t->gameObject().Name() == "PnlDebug";
            }
            if (!debug) {
                out.emplace_back(o->Name(), text->GetText());
            }
        }
        return out;
    }

    void Check(const Screen& s, engine::System::Language language) {
        engine::System::SetLanguageOverride(language);
        if (std::string(s.scene) != "GameMain") {
            GameMainScript::WriteStartUpValues();
        }
        GD::SetStarCount(s.stars);
        GD::SetGameProgress(s.progress);
        content::Install(*world_);
        world_->StartScene(s.scene);
        Frames(3);
        if (s.mode != Mode::PLAY) {
            GD::SetGameMode(s.mode);
        }
        Seconds(2.0f);
        const std::vector<std::string>& table = LanguageScript::StrList();
        const std::set<std::string> rows(table.begin(), table.end());
        const bool japanese = language == engine::System::Language::Japanese;
        static const std::regex englishWord("[A-Za-z]{2,}");
        const auto texts = ShownTexts();
        EXPECT_FALSE(texts.empty()) << s.name;
        for (const auto& [name, text] : texts) {
            SCOPED_TRACE(std::string(s.name) + " " + name);
            const bool known = rows.count(text) != 0 || kLiterals.count(text) != 0 || IsFigure(text);
            EXPECT_TRUE(known) << "\"" << text << "\" is not a row of the table";
            if (japanese && kLiterals.count(text) == 0) {
                EXPECT_FALSE(std::regex_search(text, englishWord)) << "English left in Japanese: " << text;
            }
        }
    }
};

const Screen kScreens[] = {
    {"playing", "GameMain", Mode::PLAY, 0, 0},
    {"clear", "GameMain", Mode::CLEAR, 0, 0},
    {"bonus clear", "GameMain", Mode::BONUS_CLEAR, 0, 0},
    {"failed", "GameMain", Mode::FAILED, 0, 0},
    {"roulette", GD::SCENE_STAR_ROULETTE, Mode::PLAY, GD::STAR_MAX, 0},
    {"progress", GD::SCENE_PROGRESS_RESULT, Mode::PLAY, 0, GD::PROGRESS_MAX},
    {"collection", GD::SCENE_ITEM_COLLECTION, Mode::PLAY, 0, 0},
};

class UiCaptionsScreen
    : public UiCaptions,
      public ::testing::WithParamInterface<std::tuple<test_support::LanguageCase, Screen>> {};

TEST_P(UiCaptionsScreen, EveryShownCaptionIsATableRowOfThePlayersLanguage) {
    const auto& [language, screen] = GetParam();
    Check(screen, language.language);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiCaptionsScreen,
                         ::testing::Combine(::testing::ValuesIn(test_support::kLanguages),
                                            ::testing::ValuesIn(kScreens)),
                         test_support::CaseName());

} // namespace
