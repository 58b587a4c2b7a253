// The failure panel says why the run ended: each cause in both languages, the mark on the board at the
// place, the panel moved clear of the mark, the failure sound once; and real runs record their cause.
#include <cmath>
#include <string>
#include <tuple>

#include "content/Content.h"
#include "engine/render/Camera.h"
#include "game/Game.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"
#include "game/ui/FailedPanelScript.h"
#include "game/vehicle/FailureRecord.h"
#include "tests/game/game_scene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GameTest.h"

namespace {

using Travane::FailureCause;
using Travane::FailureReport;
using GD = Travane::GlobalDataScript;

// Shared base of the panel tests and the run tests below; it adds only starting a stage and
// counting sounds to the common game fixture.
class UiFailureCause : public game_test::GameTest {
protected:
    void StartStage(int stage) { game_scene::StartStage(*world_, stage); }
    // TakeSounds hands over the events it counts, so each call sees only what was played since the
    // last one. The panel test depends on that: it reads 1 and then 0 for the same clip.
    static int Played(const std::string& clip) {
        return static_cast<int>(game_scene::TakeSounds(clip).size());
    }
};

// The two texts are fragments that the shown sentence must contain, not the whole sentence.
struct CauseCase {
    const char* name;
    FailureCause cause;
    engine::Vec3 where;
    const char* english;
    const char* japanese;
};

// The three places differ, so the mark has to follow the recorded position and the panel has to
// clear it at each of them.
const CauseCase kCauses[] = {
    {"house", FailureCause::CrashedIntoHouse, {1, 4, 0}, "house that was not on fire", "燃えていない家"},
    {"road", FailureCause::LeftRoad, {2, 0, 0}, "left the road", "道からはみ出した"},
    {"loop", FailureCause::LoopedTile, {2, 3, 0}, "third time", "3回通った"},
};

class UiFailureCausePanel
    : public UiFailureCause,
      public ::testing::WithParamInterface<std::tuple<test_support::LanguageCase, CauseCase>> {};

TEST_P(UiFailureCausePanel, NamesTheCauseMarksThePlaceAndStaysClearOfIt) {
    const auto& [languageCase, c] = GetParam();
    const engine::System::Language language = languageCase.language;
    // Set before the stage starts, so text filled in while the scene is built is already in this
    // language.
    engine::System::SetLanguageOverride(language);
    StartStage(1);
    // Sounds from the start of the stage are dropped, which leaves only this failure's sounds to
    // count.
    engine::AudioSource::ClearEvents();
    // The cause and place are recorded before the mode changes, because the failure screen reads
    // them once FAILED is in force.
    FailureReport::Record(c.cause, c.where);
    GD::SetGameMode(GD::E_GAME_MODE::FAILED);
    Frames(2);
    ASSERT_TRUE(Active("PnlGameFailed"));
    const bool japanese = language == engine::System::Language::Japanese;
    EXPECT_NE(TextOf("TxtFailedCause").find(japanese ? c.japanese : c.english), std::string::npos)
        << TextOf("TxtFailedCause");
    // The hint points at the HUD's skip button, which the failure screen shows.
    EXPECT_NE(TextOf("TxtFailedHint").find(japanese ? "スキップ" : "SKIP"), std::string::npos);
    EXPECT_TRUE(Active("BtnSkip"));

    ASSERT_TRUE(Active("ImgFailedMark"));
    // The expected point is worked out from the world position through the main camera,
    // independently of the code that places the mark; one screen unit of difference is allowed.
    const engine::Vec3 at = engine::Camera::Main(*world_)->WorldToScreenPoint(c.where);
    const engine::Vec2 mark = Obj("ImgFailedMark")->GetComponent<engine::RectTransform>()->ScreenCenter();
    EXPECT_NEAR(mark.x, at.x, 1.0f);
    EXPECT_NEAR(mark.y, at.y, 1.0f);
    engine::Vec2 panel[4];
    Obj("PnlGameFailed")->GetComponent<engine::RectTransform>()->ScreenCorners(panel);
    // Corner 0 gives the panel's lower edge and corner 1 its upper edge. Only the height of the
    // mark's centre is compared, so the panel must lie wholly above or below that point; moving it
    // sideways would not pass.
    EXPECT_TRUE(mark.y < panel[0].y || mark.y > panel[1].y) << "the panel covers the mark";

    EXPECT_EQ(Played("Sound/fail"), 1);
    // The game stays in FAILED for these frames, so a sound started on every frame of the mode
    // would be counted here.
    Frames(30);
    EXPECT_EQ(Played("Sound/fail"), 0) << "once per failure";

    Press("BtnFailedRetry");
    Frames(3);
    EXPECT_FALSE(Active("ImgFailedMark"));
    // Retry must also reset the record, or the next run would begin with the old cause.
    EXPECT_EQ(FailureReport::Last().cause, FailureCause::None) << "a new run starts clean";
}

INSTANTIATE_TEST_SUITE_P(Causes, UiFailureCausePanel,
                         ::testing::Combine(::testing::ValuesIn(test_support::kLanguages),
                                            ::testing::ValuesIn(kCauses)),
                         test_support::CaseName());

// With no pieces placed, stage 1's engine drives off the road and stage 3's into a house.
struct RunCase {
    const char* name;
    int stage;
    FailureCause cause;
};

class UiFailureCauseRun : public UiFailureCause, public ::testing::WithParamInterface<RunCase> {};

TEST_P(UiFailureCauseRun, RealRunsRecordWhatEndedThem) {
    const RunCase& c = GetParam();
    StartStage(c.stage);
    Press("BtnPlay");
    // The frame limit ends the wait if the engine never fails, so the test cannot hang.
    for (int i = 0; i < 600 && GD::GameMode() != GD::E_GAME_MODE::FAILED; ++i) {
        Frame();
    }
    Frames(2);
    EXPECT_EQ(FailureReport::Last().cause, c.cause);
    // The expected text comes from the same lookup for the cause, so this checks that the panel
    // shows the recorded cause; the wording itself is checked by the panel test above.
    EXPECT_EQ(TextOf("TxtFailedCause"),
              Travane::LanguageScript::GetStr(Travane::FailedPanelScript::CauseText(c.cause)));
}

INSTANTIATE_TEST_SUITE_P(Runs, UiFailureCauseRun,
                         ::testing::Values(RunCase{"stage 1", 1, FailureCause::LeftRoad},
                                           RunCase{"stage 3", 3, FailureCause::CrashedIntoHouse}),
                         test_support::CaseName());

} // namespace
