// HUD counters in the game scene's frame loop: coins with their override, star slots, level number,
// and the progress count-up with the present box fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/UICoinScript.h"
#include "game/ui/UIProgressScript.h"
#include "tests/support/CaseNames.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

TEST_F(UiWorld, UiCoinLabelFollowsTheStateUnlessOverridden) {
    Store().SetInt("CoinCount", 120);
    Boot();
    EXPECT_EQ(TextOf("UICoin"), "120");
    GD::SetTempCoin(4);
    Frame();
    EXPECT_EQ(TextOf("UICoin"), "124");
    auto* counter = Comp<Travane::UICoinScript>("UICoin");
    counter->TmpNum = 99;
    Frame();
    EXPECT_EQ(TextOf("UICoin"), "99");
    counter->TmpNum = 0; // 0 means "no override"
    Frame();
    EXPECT_EQ(TextOf("UICoin"), "124");
}

struct StarCase {
    const char* name;
    int saved;
    int collected;
    int full; // star slots shown full
};

class UiStars : public UiWorld, public ::testing::WithParamInterface<StarCase> {};

TEST_P(UiStars, SlotsShowSavedPlusCollectedStars) {
    Store().SetInt("StarCount", GetParam().saved);
    Boot();
    GD::SetTempStar(GetParam().collected);
    Frame();
    for (int i = 0; i < 3; ++i) {
        const std::string name = "ImgStar" + std::to_string(i + 1);
        EXPECT_EQ(SpriteOf(name),
                  i < GetParam().full ? GD::RESOURCE_SPRITE_STARTRUE : GD::RESOURCE_SPRITE_STARFALSE)
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    UiCases, UiStars,
    ::testing::Values(StarCase{"no stars", 0, 0, 0}, StarCase{"a negative saved count", -2, 1, 0},
                      StarCase{"one collected", 0, 1, 1}, StarCase{"one saved one collected", 1, 1, 2},
                      StarCase{"two saved one collected", 2, 1, 3}, StarCase{"more than three", 2, 4, 3}),
    test_support::CaseName());

TEST_F(UiWorld, UiLevelLabelShowsTheLevelNumber) {
    Store().SetInt("NowLevel", 14);
    Boot();
    EXPECT_EQ(TextOf("UILevel"), "14");
    GD::SetNowLevel(15);
    Frame();
    EXPECT_EQ(TextOf("UILevel"), "15");
}

TEST(UiProgressFill, FormulaMapsTheGaugeOntoTheBox) {
    struct Case {
        int value;
        float fill;
    };
    for (const Case& c : {Case{0, 0.05f}, Case{50, 0.515f}, Case{95, 0.9335f}, Case{100, 0.98f}}) {
        EXPECT_NEAR(Travane::UIProgressScript::FillFor(c.value), c.fill, 1e-5f) << c.value;
    }
}

// Shows the clear panel (which holds the gauge) and records the label's distinct values and the
// box's fill until the count-up has stopped.
struct CountUp {
    std::vector<std::string> labels;
    float firstFill = -1;
    float lastFill = -1;
    int frames = 0;
};

class UiProgressCountUp : public UiWorld {
protected:
    CountUp ShowClearAndRecord() {
        CountUp out;
        GD::SetGameMode(Mode::CLEAR);
        auto* gauge = Comp<Travane::UIProgressScript>("UIProgress");
        auto* box = Comp<engine::Image>("ImgColorPresentBox");
        for (int i = 0; i < 120; ++i) {
            Frame();
            ++out.frames;
            if (out.labels.empty() || out.labels.back() != TextOf("UIProgress")) {
                out.labels.push_back(TextOf("UIProgress"));
            }
            if (out.firstFill < 0) {
                out.firstFill = box->FillAmount();
            }
            out.lastFill = box->FillAmount();
            if (!gauge->AnimFlg) {
                break;
            }
        }
        return out;
    }
};

TEST_F(UiProgressCountUp, CountsFromTheGaugeToOneLevelMoreInOneSecond) {
    Store().SetInt("GameProgress", 95);
    Boot();
    const CountUp c = ShowClearAndRecord();
    EXPECT_EQ(c.labels, (std::vector<std::string>{"95", "96", "97", "98", "99", "100"}));
    EXPECT_NEAR(c.firstFill, 95 / 100.0f * 0.93f + 0.05f, 1e-4f);
    EXPECT_NEAR(c.lastFill, 0.98f, 1e-5f);
    EXPECT_GE(c.frames, 60);
    EXPECT_LE(c.frames, 63);
}

TEST_F(UiProgressCountUp, LabelIsNotCappedAndReshowingRestartsTheCount) {
    Store().SetInt("GameProgress", 40);
    Boot();
    GD::SetGameProgress(100);
    CountUp c = ShowClearAndRecord();
    EXPECT_EQ(c.labels.back(), "105");
    EXPECT_NEAR(c.lastFill, 1.0f, 1e-6f); // the image clamps what the formula gives past 100

    GD::SetGameProgress(60);
    GD::SetGameMode(Mode::PLAY);
    Frame();
    c = ShowClearAndRecord();
    // The panel is shown after the gauge's turn in the frame, so the old figure stays for that one
    // frame; the count-up then starts again from the gauge.
    EXPECT_EQ(c.labels, (std::vector<std::string>{"105", "60", "61", "62", "63", "64", "65"}));
}

} // namespace
} // namespace ui_test
