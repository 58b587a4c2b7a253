// The star roulette: angle areas, the saved wheel, the spin's timeline, prizes and the one-more spin.
#include <algorithm>
#include <cmath>

#include "game/rewards/RouletteControlScript.h"
#include "game/ui/CoinGetAnimScript.h"
#include "rewards_fixture.h"
#include "tests/support/CaseNames.h"

namespace rewards_test {
namespace {

using Mode = Travane::RouletteControlScript::ROULETTE_MODE;

// Plays the star roulette from the saved wheel to the prize and the way out. Most tests store a
// known wheel before Boot, run frames to top speed, press stop and wait for the result, then
// compare the slot, the amounts and the stored counters. Others set the arrow by hand and call the
// slot update directly. The helpers share the running script found by R(), and SlotOf works out
// the expected slot without using the game code.
class RewardsRoulette : public RewardsWorld {
protected:
    Travane::RouletteControlScript* R() { return Find<Travane::RouletteControlScript>(); }

    // A saved wheel, so the slots are known.
    static void SaveWheel(const std::array<int, 6>& values) {
        // A RouletteStatus of 0 goes with a stored wheel, and the key is gone after a win. The
        // scene restores the wheel when it starts, so this has to be called before Boot.
        Store().SetInt("RouletteStatus", 0);
        for (int i = 0; i < 6; ++i) {
            Store().SetInt("RoulettePosition" + std::to_string(i), values[i]);
        }
    }
    void SetArrow(float angle) { R()->ImgArrow->transform().SetLocalEulerAngles({0, 0, angle}); }

    // The slot whose area holds the angle, counted independently of the game code (centres 60 * i).
    static int SlotOf(float a) {
        a = std::fmod(a, 360.0f);
        // fmod keeps the sign of its argument, so a negative angle is moved up by one turn: -30
        // becomes 330.
        if (a < 0) {
            a += 360.0f;
        }
        // Each slot includes its upper boundary: 30 gives ceil(0) = 0 and 30.5 gives 1. Above 330
        // the result is 6, which the remainder turns into slot 0.
        return static_cast<int>(std::ceil((a - 30.0f) / 60.0f)) % 6;
    }

    // Runs until the wheel has stopped and paid (coin flights included); fails after `limit` seconds.
    void RunToResult(float limit = 20.0f) {
        // The back button can be pressed only once the prize has been paid, so it marks the end of
        // a spin, coin flight included.
        for (int i = 0; i < static_cast<int>(limit * 60) && !Pressable("ImgBackBtn"); ++i) {
            Frame();
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(Pressable("ImgBackBtn")) << "no result within " << limit << " s";
    }
    void RunToTopSpeed() {
        // The caption and the speed-up take about 3 s together, well inside this limit of 600
        // frames.
        for (int i = 0; i < 600 && R()->RouletteMode != Mode::SPEED_MAX; ++i) {
            Frame();
        }
        ASSERT_EQ(R()->RouletteMode, Mode::SPEED_MAX);
    }
};

TEST_F(RewardsRoulette, AngleAreasAtTheirBoundaries) {
    Boot(GD::SCENE_STAR_ROULETTE);
    struct Case {
        float angle;
        int slot;
    };
    // The angles lie on and just past each boundary. The last ones leave the range of one turn:
    // 390 counts as 30, and -300 as 60.
    const Case cases[] = {
        {0.0f, 0},   {30.0f, 0},  {30.5f, 1},  {60.0f, 1},  {90.0f, 1},   {90.5f, 2},  {150.0f, 2},
        {150.5f, 3}, {210.0f, 3}, {210.5f, 4}, {270.0f, 4}, {270.5f, 5},  {330.0f, 5}, {330.5f, 0},
        {359.9f, 0}, {-30.0f, 5}, {-1.0f, 0},  {390.0f, 0}, {-300.0f, 1},
    };
    for (const Case& c : cases) {
        // Clears the result of the case before, so that an update that did nothing would leave -1
        // and fail.
        R()->SelectIndex = -1;
        SetArrow(c.angle);
        R()->UpdateSelectItem();
        EXPECT_EQ(R()->SelectIndex, c.slot) << "angle " << c.angle;
    }
}

TEST_F(RewardsRoulette, TheTickPlaysOnlyWhenTheArrowEntersAnotherSlot) {
    Boot(GD::SCENE_STAR_ROULETTE);
    SetArrow(10.0f);
    R()->UpdateSelectItem();
    // Called only to empty the sound queue, so that a tick from the first placement is not counted
    // below.
    SoundsPlayed("Sound/tick");
    // The arrow goes from slot 0 (10 degrees) to slot 2 (100), stays there at 120, since that slot
    // reaches to 150, and enters slot 3 at 170.
    SetArrow(100.0f);
    R()->UpdateSelectItem();
    EXPECT_EQ(SoundsPlayed("Sound/tick"), 1);
    EXPECT_TRUE(R()->RItems[2]->ImgFrame->ActiveSelf());
    SetArrow(120.0f);
    R()->UpdateSelectItem();
    EXPECT_EQ(SoundsPlayed("Sound/tick"), 0) << "same slot, no second tick";
    SetArrow(170.0f);
    R()->UpdateSelectItem();
    EXPECT_EQ(SoundsPlayed("Sound/tick"), 1);
    EXPECT_FALSE(R()->RItems[2]->ImgFrame->ActiveSelf());
    EXPECT_TRUE(R()->RItems[3]->ImgFrame->ActiveSelf());
}

TEST_F(RewardsRoulette, AFreshWheelIsAShuffleOfTheAmountsAndIsSavedBeforeTheFirstFrame) {
    Boot(GD::SCENE_STAR_ROULETTE);
    std::array<int, 6> values = R()->ItemNum;
    EXPECT_EQ(StoreInt("RouletteStatus"), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(StoreInt("RoulettePosition" + std::to_string(i)), values[i]);
        const auto& slot = *R()->RItems[i];
        // A stored 0 marks the item slot, which shows a skin with the number 1; other values are
        // coin amounts.
        if (values[i] == 0) {
            ASSERT_TRUE(slot.ItemObj);
            EXPECT_EQ(slot.ItemObj->KeyName(), "ItemObj2");
            EXPECT_EQ(slot.Num, 1);
            EXPECT_EQ(slot.ImgItem->sprite->path, "Icon/Player_2");
        } else {
            EXPECT_EQ(slot.Num, values[i]);
            EXPECT_EQ(slot.TxtNum->GetText(), "x" + std::to_string(values[i]));
        }
    }
    // Sorting removes the shuffled order, so the comparison shows that each amount is on the wheel
    // exactly once.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::array<int, 6>{0, 100, 150, 200, 300, 500}));
}

TEST_F(RewardsRoulette, ASavedWheelIsRestoredAsItIsWithTheFirstMissingSkin) {
    SaveWheel({300, 500, 0, 100, 200, 150});
    Store().DeleteKey("RoulettePosition5"); // a missing slot reads 0: a second item slot
    BootOptions options;
    options.before = [] { Own(2); };
    Boot(GD::SCENE_STAR_ROULETTE, options);
    // Slot 5 had held 150 before its key was deleted. Both slots that now read 0 offer the same
    // skin, ItemObj3, because ItemObj2 is owned.
    EXPECT_EQ(R()->ItemNum, (std::array<int, 6>{300, 500, 0, 100, 200, 0}));
    EXPECT_EQ(R()->RItems[2]->ItemObj->KeyName(), "ItemObj3");
    EXPECT_EQ(R()->RItems[5]->ItemObj->KeyName(), "ItemObj3");
    EXPECT_FALSE(Store().HasKey("RoulettePosition5")) << "restoring writes nothing";
}

TEST_F(RewardsRoulette, ANegativeSavedSlotIsReportedAndReadAsTheItemSlot) {
    SaveWheel({100, -500, 150, 200, 300, 500});
    Boot(GD::SCENE_STAR_ROULETTE);
    EXPECT_EQ(R()->ItemNum[1], 0);
    EXPECT_EQ(R()->RItems[1]->Num, 1);
    bool reported = false;
    for (const std::string& line : ErrorLines()) {
        // Looks only for the quoted key name, so the rest of the message may be reworded.
        reported = reported || line.find("\"RoulettePosition1\"") != std::string::npos;
    }
    EXPECT_TRUE(reported);
}

TEST_F(RewardsRoulette, WithEverySkinOwnedTheItemSlotPaysTheBlankAmount) {
    SaveWheel({0, 100, 150, 200, 300, 500});
    BootOptions options;
    options.before = [] { OwnAll(); };
    Boot(GD::SCENE_STAR_ROULETTE, options);
    EXPECT_FALSE(R()->RItems[0]->ItemObj);
    // With no skin left to offer, the slot that holds 0 becomes a coin slot of 100.
    EXPECT_EQ(R()->RItems[0]->Num, 100);
    EXPECT_EQ(R()->RItems[0]->ImgItem->sprite->path, GD::RESOURCE_SPRITE_ROULETTE_COIN);
}

TEST_F(RewardsRoulette, StopAppearsOnlyAfterCaptionAndSpeedUp) {
    Boot(GD::SCENE_STAR_ROULETTE);
    EXPECT_EQ(R()->RouletteMode, Mode::START);
    EXPECT_TRUE(Active("TxtRouletteStart"));
    EXPECT_FALSE(Active("ImgStopBtn"));
    // The waits add up from Boot: the caption is gone after 1.05 s, the stop button is still
    // missing at 2.95 s and is there at 3.1 s.
    Seconds(1.05f);
    EXPECT_EQ(R()->RouletteMode, Mode::SPEED_UP);
    EXPECT_FALSE(Active("TxtRouletteStart"));
    Seconds(1.9f);
    EXPECT_FALSE(Active("ImgStopBtn")) << "not before the speed-up has run 2 s";
    Seconds(0.15f);
    EXPECT_EQ(R()->RouletteMode, Mode::SPEED_MAX);
    EXPECT_TRUE(Active("ImgStopBtn"));
    // RotateSpeed is the turn per frame, not per second: 1000 degrees a second at 60 fps is about
    // 16.67 a frame, and the minus sign means clockwise.
    EXPECT_NEAR(R()->RotateSpeed, -1000.0f / 60.0f, 1e-3);
}

TEST_F(RewardsRoulette, ACoinWinIsDecidedAtStopAndCreditedAfterTheFlight) {
    // Six different coin amounts and no item slot, so the amount paid identifies the slot that
    // won.
    SaveWheel({100, 150, 200, 300, 500, 250});
    Store().SetInt("StarCount", 3);
    Store().SetInt("CoinCount", 7);
    Boot(GD::SCENE_STAR_ROULETTE);
    RunToTopSpeed();
    // From the press on the arrow turns a further 1150 degrees clockwise.
    const float atStop = R()->ArrowAngle() - 1000.0f / 60.0f; // the press frame already slows down
    Press("RouletteControlScript.PointerUpStop");
    EXPECT_FALSE(Active("ImgStopBtn"));
    for (int i = 0; i < 600 && R()->RouletteMode != Mode::STOP; ++i) {
        Frame();
    }
    ASSERT_EQ(R()->RouletteMode, Mode::STOP);
    const int won = R()->SelectIndex;
    // If the arrow stood at 200 degrees, 200 - 1150 = -950, which is the same as 130 and lies in
    // slot 2.
    EXPECT_EQ(won, SlotOf(atStop - 1150.0f)) << "stopped at " << R()->ArrowAngle();
    // Adding 3600, ten full turns, keeps the argument of fmod positive without changing the angle.
    EXPECT_NEAR(std::fmod(atStop - 1150.0f + 3600.0f, 360.0f), R()->ArrowAngle(), 25.0f);
    const int amount = R()->RItems[won]->Num;
    EXPECT_EQ(amount, (std::array<int, 6>{100, 150, 200, 300, 500, 250})[won]);
    EXPECT_TRUE(Active("ImgSelectItem"));
    EXPECT_TRUE(Active("Effect"));
    EXPECT_EQ(TextOf("TxtSelectNum"), "x" + std::to_string(amount));
    EXPECT_EQ(StoreInt("CoinCount"), 7) << "coins only after the flight";
    EXPECT_EQ(StoreInt("StarCount"), 3);

    RunToResult();
    // Coins, stars and the saved wheel change together with the end of the flight. At the stop
    // itself the store still held 7 coins and 3 stars.
    EXPECT_EQ(StoreInt("CoinCount"), 7 + amount);
    EXPECT_EQ(StoreInt("StarCount"), 0);
    EXPECT_FALSE(Store().HasKey("RouletteStatus"));
    EXPECT_TRUE(Active("ImgOnemoreBtn"));
    EXPECT_TRUE(Active("TxtNoThanks"));
    EXPECT_EQ(Find<Travane::CoinGetAnimScript>()->AnimMode, Travane::CoinGetAnimScript::E_ANIM_MODE::IDLE);
}

class RewardsRouletteFrameRate : public RewardsRoulette,
                                 public ::testing::WithParamInterface<test_support::FrameRate> {};

TEST_P(RewardsRouletteFrameRate, FromStopTheArrowRunsDownAbout1150Degrees) {
    const float dt = GetParam().dt;
    SaveWheel({100, 150, 200, 300, 500, 250});
    Boot(GD::SCENE_STAR_ROULETTE);
    // The frame limit is derived from dt, so each rate gets the same 5 simulated seconds to reach
    // top speed.
    for (int i = 0; i < static_cast<int>(5.0f / dt) && R()->RouletteMode != Mode::SPEED_MAX; ++i) {
        Frame(dt);
    }
    ASSERT_EQ(R()->RouletteMode, Mode::SPEED_MAX);
    // The handler is called directly because Press runs a frame of its own, and the turn made in
    // that frame would be missing from the sum.
    R()->PointerUpStop();
    double turned = 0;
    for (int i = 0; i < static_cast<int>(6.0f / dt) && R()->RouletteMode != Mode::STOP; ++i) {
        Frame(dt);
        // The speed is already the angle of one frame, so adding it up gives the whole turn
        // without multiplying by dt.
        turned += R()->RotateSpeed;
    }
    ASSERT_EQ(R()->RouletteMode, Mode::STOP);
    // The margin grows with the frame length, since the slow-down is applied in whole frames:
    // about 37 degrees at 30 fps, 18 at 60 and 8 at 144.
    EXPECT_NEAR(turned, -1150.0, 1100.0 * dt);
    EXPECT_EQ(R()->SelectIndex, SlotOf(R()->ArrowAngle())) << "the prize is the slot under the arrow";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RewardsRouletteFrameRate,
                         ::testing::Values(test_support::FrameRate{"30 fps", 1.0f / 30.0f},
                                           test_support::FrameRate{"60 fps", 1.0f / 60.0f},
                                           test_support::FrameRate{"144 fps", 1.0f / 144.0f}),
                         test_support::CaseName());

TEST_F(RewardsRoulette, ASkinWinIsCreditedAtOnceAndNotSelected) {
    SaveWheel({0, 0, 0, 0, 0, 0}); // every slot offers the first missing skin
    Store().SetInt("StarCount", 3);
    Boot(GD::SCENE_STAR_ROULETTE);
    RunToTopSpeed();
    Press("RouletteControlScript.PointerUpStop");
    for (int i = 0; i < 600 && R()->RouletteMode != Mode::STOP; ++i) {
        Frame();
    }
    ASSERT_EQ(R()->RouletteMode, Mode::STOP);
    // Checked in the very frame the wheel stops, without RunToResult: a skin has no flight to wait
    // for, so the grant, the stars and the saved wheel are settled at once.
    EXPECT_EQ(StoreInt("ItemObj2"), 1);
    EXPECT_EQ(StoreInt("StarCount"), 0);
    EXPECT_FALSE(Store().HasKey("RouletteStatus"));
    EXPECT_TRUE(Active("ImgBackBtn"));
    // The win adds ItemObj2 to the owned skins but leaves the player's choice on ItemObj1.
    EXPECT_EQ(GD::SelectItemKeyName(), "ItemObj1");
    EXPECT_EQ(SpriteOf("ImgSelectItem"), "Icon/Player_2");
    EXPECT_EQ(TextOf("TxtSelectNum"), "x1");
}

TEST_F(RewardsRoulette, OneMoreReplacesTheWonSlotByTheBlankAmountAndSpinsAgain) {
    // Equal slots make the prize 500 wherever the arrow stops, so only the index of the won slot
    // remains to be looked up.
    SaveWheel({500, 500, 500, 500, 500, 500});
    Store().SetInt("StarCount", 3);
    Boot(GD::SCENE_STAR_ROULETTE);
    RunToTopSpeed();
    Press("RouletteControlScript.PointerUpStop");
    RunToResult();
    // Kept in a local because the next spin moves SelectIndex on, while the loop below needs the
    // slot of the first win.
    const int won = R()->SelectIndex;
    EXPECT_EQ(StoreInt("CoinCount"), 500);

    Press("RouletteControlScript.PointerUpOnemore");
    EXPECT_EQ(R()->RouletteMode, Mode::START) << "the debug skip grants at once";
    // The first win had set the stars to 0; the extra spin puts 3 back and saves the changed
    // wheel, so store and screen agree before it starts.
    EXPECT_EQ(StoreInt("StarCount"), 3);
    EXPECT_EQ(StoreInt("RouletteStatus"), 0);
    for (int i = 0; i < 6; ++i) {
        const int expected = i == won ? 100 : 500;
        EXPECT_EQ(StoreInt("RoulettePosition" + std::to_string(i)), expected) << "slot " << i;
        EXPECT_EQ(R()->RItems[i]->Num, expected) << "slot " << i;
    }
    EXPECT_FALSE(Active("ImgBackBtn"));
    EXPECT_FALSE(Active("ImgOnemoreBtn"));
    EXPECT_FALSE(Active("Effect"));
    EXPECT_FALSE(Active("ImgSelectItem"));
    // The mode is START as soon as the press returns, but the caption is checked only after a
    // further frame.
    Frame();
    EXPECT_TRUE(Active("TxtRouletteStart"));
    RunToTopSpeed();
    Press("RouletteControlScript.PointerUpStop");
    RunToResult();
    EXPECT_EQ(StoreInt("StarCount"), 0);
    EXPECT_FALSE(Store().HasKey("RouletteStatus"));
}

TEST_F(RewardsRoulette, OneMoreWithoutAGrantWaitsWithItsButtonsShown) {
    SaveWheel({500, 500, 500, 500, 500, 500});
    BootOptions options;
    options.debugSkip = false;
    Boot(GD::SCENE_STAR_ROULETTE, options);
    // Set once Boot has created the ad object; with the debug skip off as well, the request brings
    // no reward.
    Comp<Travane::AdMobControllerScript>("AdMob")->ErrorType =
        Travane::AdMobControllerScript::ADMOB_ERROR_TYPE::ALL_ERROR;
    RunToTopSpeed();
    Press("RouletteControlScript.PointerUpStop");
    RunToResult();
    Press("RouletteControlScript.PointerUpOnemore");
    Frames(5);
    // The script stays in the waiting mode with the button shown, and the stars stay at 0 because
    // they come back only with a grant.
    EXPECT_EQ(R()->RouletteMode, Mode::ONE_MORE);
    EXPECT_TRUE(Active("ImgOnemoreBtn"));
    EXPECT_EQ(StoreInt("StarCount"), 0);
}

class RewardsRouletteLeave : public RewardsRoulette, public ::testing::WithParamInterface<const char*> {};

TEST_P(RewardsRouletteLeave, ReturnsToTheGameScene) {
    const char* button = GetParam();
    // A wheel of item slots pays at the stop, which spares the test the coin flight.
    SaveWheel({0, 0, 0, 0, 0, 0});
    Boot(GD::SCENE_STAR_ROULETTE);
    RunToTopSpeed();
    Press("RouletteControlScript.PointerUpStop");
    RunToResult();
    Press(button);
    // No wait is needed here: the scene has changed by the time Press returns.
    EXPECT_EQ(world_->SceneName(), kGameScene) << button;
}

INSTANTIATE_TEST_SUITE_P(BackAndNoThanks, RewardsRouletteLeave,
                         ::testing::Values("ImgBackBtn", "TxtNoThanks"), test_support::CaseName());

} // namespace
} // namespace rewards_test
