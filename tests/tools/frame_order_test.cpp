// A press of Skip after a failure always loads the next stage, exactly once, whichever pass of the
// frame writes NEXT and whatever the old engine's physics writes after it: each failure cause, Skip
// pressed 0 to 5 frames after FAILED (and, for a crash, around the frame where its one-second
// failure lands), at 30, 60 and 120 frames a second, as scenario scripts through the sim.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/BtnGameClearBonusScript.h"
#include "game/ui/CoinGetAnimScript.h"
#include "game/ui/GameModeControllerScript.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

namespace {

struct Cause {
    const char* name;
    int stage;
    const char* pieces; // put on before Play
    const char* until;  // the moment the presses count from
};

// Stage 1 without a piece drives into a failure zone; stage 3 without a piece hits a house (FAILED
// one second later); stage 4 with DOWN on (3, 5) circles and fails on its third crossing of that tile.
const Cause kCauses[] = {
    {"failure zone", 1, "", "until mode FAILED within 30\n"},
    {"crash", 3, "", "until mode FAILED within 30\n"},
    {"crossing limit", 4, "drag-piece 0 3 5\nframes 2\n", "until mode FAILED within 30\n"},
    {"crash, before its failure lands", 3, "", "until expr player.kinematic == true within 30\n"},
};

std::string SkipScript(const Cause& c, int fps, int framesAfter) {
    const int next = c.stage + 1;
    std::ostringstream s;
    s << "store-int NowLevel " << c.stage << "\nstore-int StageNum " << c.stage
      << "\nstore-int TutorialFlg 1\nfps " << fps << "\nboot\nframes 1\n"
      << c.pieces << "press BtnPlay\n"
      << c.until << "frames " << framesAfter << "\npress BtnSkip\nframes 2\n"
      << "expect state.NowLevel == " << next << "\nexpect store.NowLevel == " << next
      << "\nexpect stage.StageNum == " << next << "\nexpect state.GameMode == \"PLAY\"\n"
      << "expect ui.PnlGameFailed.active == false\nexpect player.PlayerMode == NO_START\n"
      // The old stage is gone for good: nothing of it fails the new one or skips again.
      << "seconds 2\nexpect state.NowLevel == " << next << "\nexpect state.GameMode == \"PLAY\"\n";
    return s.str();
}

class SkipAfterFailure : public testing::TestWithParam<int> {};

TEST_P(SkipAfterFailure, LoadsTheNextStageExactlyOnceAtEveryFramePhase) {
    const int fps = GetParam();
    for (const Cause& c : kCauses) {
        const bool beforeLanding = c.until[6] == 'e'; // "until expr": counted from the crash
        // Around the landing: from four frames before the one-second mark to one frame after it.
        const int first = beforeLanding ? fps - 4 : 0;
        const int last = beforeLanding ? fps + 1 : 5;
        for (int after = first; after <= last; ++after) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", " << fps << " fps, Skip " << after << " frames after");
            firelane::SimParseError parseError;
            auto script = firelane::ParseSimScript(SkipScript(c, fps, after), parseError);
            ASSERT_TRUE(script.has_value()) << parseError.message;
            std::ostringstream out, err;
            firelane::SimRunner runner({}, out, err);
            EXPECT_EQ(runner.Run(*script, c.name), firelane::kSimOk) << err.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SkipAfterFailure, testing::Values(30, 60, 120),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "fps";
                         });

// The clear bonus (left out of play by the scene data) leaves the level from its Update, after the
// game scene's, while the cleared stage's controller writes CLEAR on every physics step: the grant
// still loads the next stage once, at every frame rate.
TEST_P(SkipAfterFailure, ClearBonusLoadsTheNextStageExactlyOnce) {
    using GD = Travane::GlobalDataScript;
    const int fps = GetParam();
    std::ostringstream script;
    script << "store-int TutorialFlg 1\nfps " << fps << "\nboot\nframes 1\ndrag-piece 0 2 3\nframes 2\n"
           << "press BtnPlay\nuntil mode CLEAR within 40\nframes 1\n";
    firelane::SimParseError parseError;
    auto parsed = firelane::ParseSimScript(script.str(), parseError);
    ASSERT_TRUE(parsed.has_value()) << parseError.message;
    std::ostringstream out, err;
    firelane::SimRunner runner({}, out, err);
    ASSERT_EQ(runner.Run(*parsed, "clear bonus"), firelane::kSimOk) << err.str();

    engine::World& world = engine::World::Current();
    Travane::BtnGameClearBonusScript* bonus = nullptr;
    world.ForEachObject([&](engine::GameObject& o) {
        if (auto* b = o.GetComponent<Travane::BtnGameClearBonusScript>(); b != nullptr && !o.IsDestroyed()) {
            bonus = b;
        }
    });
    ASSERT_NE(bonus, nullptr);
    // Shown as a build that offers the bonus would show it; the screens leave it alone.
    if (auto* screens = world.FindObjectOfType<Travane::GameModeControllerScript>()) {
        screens->ClearBonusBtn.Reset();
    }
    bonus->gameObject().SetActive(true);
    runner.RunFrames(1);
    ASSERT_EQ(GD::NowLevel(), 1);
    ASSERT_EQ(GD::GameMode(), GD::E_GAME_MODE::CLEAR);
    bonus->PointerUpUI();
    for (int i = 0; i < 30 * fps && GD::GameMode() != GD::E_GAME_MODE::PLAY; ++i) {
        runner.RunFrames(1);
    }
    EXPECT_EQ(GD::GameMode(), GD::E_GAME_MODE::PLAY);
    EXPECT_EQ(GD::NowLevel(), 2);
    nlohmann::json snap = runner.Snapshot(false);
    EXPECT_EQ(snap["stage"]["StageNum"], 2);
    EXPECT_EQ(snap["player"]["PlayerMode"], "NO_START");
    runner.RunFrames(2 * fps);
    EXPECT_EQ(GD::NowLevel(), 2);
    EXPECT_EQ(GD::GameMode(), GD::E_GAME_MODE::PLAY);
    runner.Shutdown();
}

} // namespace
