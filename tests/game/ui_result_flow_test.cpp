// The result flow in the frame loop: the screens by game mode, the reward-scene redirect, the review
// box and the result and menu buttons, pressed as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/System.h"
#include "game/state/LanguageScript.h"
#include "game/ui/BtnRewardCoinScript.h"
#include "game/ui/BtnSelectVibeScript.h"
#include "game/ui/CoinGetAnimScript.h"
#include "game/ui/GameModeControllerScript.h"
#include "game/ui/UICoinScript.h"
#include "tests/support/CaseNames.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Anim = Travane::CoinGetAnimScript::E_ANIM_MODE;

// ---- the screen table

// What a frame in a mode leaves each screen object at: shown, hidden, or as it was.
enum Want { S, H, K };
// One row of the screen table. The ten wants stand in the same order as the object list in the
// test, so a column added here needs its entry there and a value in every row.
struct RowCase {
    Mode mode;
    Want bg, clear, failed, bonus, noThanks, retry, next, present, skins, skip;
};

class UiScreenRows : public UiWorld, public ::testing::WithParamInterface<RowCase> {};

// Each row is tried with all objects shown beforehand and again with all hidden. One pass could
// not tell an object that is left alone from one that is set to the state it already had.
TEST_P(UiScreenRows, EachModeShowsItsRowAndLeavesTheRest) {
    const RowCase& c = GetParam();
    Boot();
    const std::vector<std::pair<std::string, Want>> objects = {{"PnlBg", c.bg},
                                                               {"PnlGameClear", c.clear},
                                                               {"PnlGameFailed", c.failed},
                                                               {"BtnClearBonus", c.bonus},
                                                               {"BtnClearNoThanks", c.noThanks},
                                                               {"BtnClearRetry", c.retry},
                                                               {"BtnClearNext", c.next},
                                                               {"PresentBox", c.present},
                                                               {"BtnSkins", c.skins},
                                                               {"BtnSkip", c.skip}};
    for (bool before : {true, false}) {
        for (const auto& [name, want] : objects) {
            // The starting state is forced before the mode is set, so whatever the frame changes
            // is the work of the mode's row.
            Obj(name)->SetActive(before);
        }
        // On the second pass this usually names the mode already in force, and the row must still
        // be applied to the objects just hidden.
        GD::SetGameMode(c.mode);
        Frame();
        for (const auto& [name, want] : objects) {
            const bool expected = want == S ? true : want == H ? false : before;
            // ActiveSelf reads the object's own flag, so a hidden parent does not make its child
            // count as hidden.
            EXPECT_EQ(Obj(name)->ActiveSelf(), expected)
                << GD::ToString(c.mode) << " " << name << " (was " << (before ? "shown" : "hidden") << ")";
        }
    }
}

// REVIEW_CLEAR has the same row as BONUS_CLEAR because it shows the bonus row for its one frame,
// before the mode falls to CLEAR.
INSTANTIATE_TEST_SUITE_P(UiAllModes, UiScreenRows,
                         ::testing::Values(RowCase{Mode::PLAY, H, H, H, K, K, K, K, S, S, S},
                                           RowCase{Mode::CLEAR, S, S, H, H, H, S, S, S, H, H},
                                           RowCase{Mode::CLEAR_INST, S, S, H, H, H, S, S, S, H, H},
                                           RowCase{Mode::BONUS_CLEAR, S, S, H, S, S, H, H, S, H, H},
                                           RowCase{Mode::REVIEW_CLEAR, S, S, H, S, S, H, H, S, H, H},
                                           RowCase{Mode::FAILED, S, K, S, K, K, K, K, K, H, S},
                                           RowCase{Mode::NEXT, K, K, K, K, K, K, K, K, K, K}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             // The mode's name becomes the test's name, so it has to be unique
                             // among the rows and made of characters the test framework accepts.
                             return std::string(GD::ToString(info.param.mode));
                         });

TEST_F(UiWorld, UiPlayFromTheStartHidesBothPanels) {
    Boot();
    EXPECT_FALSE(Active("PnlBg"));
    EXPECT_FALSE(Active("PnlGameClear"));
    EXPECT_FALSE(Active("PnlGameFailed"));
    EXPECT_TRUE(Active("BtnSkins"));
    EXPECT_TRUE(Active("BtnSkip"));
    EXPECT_TRUE(Active("PresentBox"));
    // Failing keeps the clear panel hidden (as PLAY left it), and only the failure screen's buttons
    // can be pressed.
    GD::SetGameMode(Mode::FAILED);
    Frame();
    EXPECT_FALSE(Active("PnlGameClear"));
    EXPECT_TRUE(Active("PnlGameFailed"));
    EXPECT_TRUE(Pressable("BtnFailedRetry"));
    EXPECT_TRUE(Pressable("BtnSkip"));
    // The skins button is hidden by the FAILED row, while skip stays usable beside retry.
    EXPECT_FALSE(Pressable("BtnSkins"));
}

// ---- reward scenes when the game scene starts

struct RedirectCase {
    // Saved gauge and star count at start-up, and the scene the game must be in after the first
    // frame.
    const char* name;
    int progress;
    int stars;
    const char* scene;
};

class UiStartRedirect : public UiWorld, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(UiStartRedirect, FullGaugeWinsOverThreeStars) {
    // The saved values go in before Boot, because the redirect is decided from them while the
    // scene starts. With 100 and 3 both rewards are due and the gauge's scene must be chosen.
    Store().SetInt("GameProgress", GetParam().progress);
    Store().SetInt("StarCount", GetParam().stars);
    Boot();
    EXPECT_EQ(world_->SceneName(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(UiCases, UiStartRedirect,
                         ::testing::Values(RedirectCase{"full gauge and three stars", 100, 3,
                                                        GD::SCENE_PROGRESS_RESULT},
                                           RedirectCase{"full gauge", 100, 0, GD::SCENE_PROGRESS_RESULT},
                                           RedirectCase{"three stars", 95, 3, GD::SCENE_STAR_ROULETTE},
                                           RedirectCase{"two stars", 95, 2, kMainScene},
                                           RedirectCase{"nothing due", 0, 0, kMainScene}),
                         test_support::CaseName());

// ---- the review prompt

TEST_F(UiWorld, UiReviewClearShowsBonusRowOnceThenOpensTheBoxASecondLater) {
    Boot();
    GD::SetGameMode(Mode::REVIEW_CLEAR);
    Frame();
    // The bonus row is still on screen although the mode has already become CLEAR; the CLEAR row
    // replaces it only in the next frame.
    EXPECT_TRUE(Active("BtnClearBonus"));
    EXPECT_FALSE(Active("BtnClearNext"));
    EXPECT_EQ(GD::GameMode(), Mode::CLEAR);
    Frame();
    EXPECT_FALSE(Active("BtnClearBonus"));
    EXPECT_TRUE(Active("BtnClearNext"));
    EXPECT_EQ(Obj("PnlStoreReview"), nullptr);
    Frames(50); // 0.85 s after the schedule
    EXPECT_EQ(Obj("PnlStoreReview"), nullptr);
    // Together with the frames above this makes 63 since the schedule, or 1.05 s at 60 frames a
    // second, just past the one second delay.
    Frames(12);
    engine::GameObject* box = Obj("PnlStoreReview");
    ASSERT_NE(box, nullptr);
    // The box must hang directly on the canvas, not on one of the panels that the modes show and
    // hide.
    EXPECT_EQ(box->transform().Parent(), &Obj("Canvas")->transform());
    EXPECT_EQ(TextOf("TxtBtnOk"), "★5");
    EXPECT_EQ(TextOf("TxtBtnCancel"), "no thanks");
    EXPECT_EQ(TextOf("TxtMsg"),
              Travane::LanguageScript::GetStr(Travane::LanguageScript::eDISPLAY_NO::REVIEW_MESSAGE));
    EXPECT_FALSE(TextOf("TxtMsg").empty());
}

TEST_F(UiWorld, UiReviewOkOpensTheStorePageAndCancelJustCloses) {
    Boot();
    auto* controller = Comp<Travane::GameModeControllerScript>("GameModeController");
    controller->ReviewShow();
    // No frame runs between the two calls, so the first must mark the box as open at once.
    controller->ReviewShow(); // a second call while the box is open does nothing
    Frame();
    int boxes = 0;
    // Obj returns a single object, so a duplicate box would go unnoticed without counting by name.
    for (engine::GameObject* o : world_->AllObjects()) {
        boxes += o->Name() == "PnlStoreReview" ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1);

    // The button is found here by the handler it calls rather than by its object name; Press takes
    // either.
    Press("GameModeControllerScript.ReviewEvent");
    EXPECT_EQ(Obj("PnlStoreReview"), nullptr);
    // MsgBox must be empty again after closing, since a ReviewShow with a box open does nothing
    // and the later call has to open a new one.
    EXPECT_FALSE(controller->MsgBox);
    ASSERT_EQ(engine::System::OpenedURIs().size(), 1u);
    EXPECT_EQ(engine::System::OpenedURIs()[0], "market://details?id=" + engine::System::Identifier());

    controller->ReviewShow(); // a new box after the old one was closed
    Frame();
    ASSERT_NE(Obj("PnlStoreReview"), nullptr);
    Press("GameModeControllerScript.CancelEvent");
    EXPECT_EQ(Obj("PnlStoreReview"), nullptr);
    // Still the one address from the OK press, so cancelling opened nothing.
    EXPECT_EQ(engine::System::OpenedURIs().size(), 1u);
}

// ---- next level, bonus, retry, skip, collection

TEST_F(UiWorld, UiNextLevelBanksTheLevelOnce) {
    // A cleared level pays 7 coins onto 100, one star, and a step of 5 on the gauge; the level and
    // stage numbers go from 1 to 2.
    Store().SetInt("CoinCount", 100);
    Boot();
    GD::SetTempCoin(7);
    GD::SetTempStar(1);
    GD::SetGameMode(Mode::CLEAR);
    Frame();
    // The label already shows saved plus collected coins before anything is banked, so banking
    // does not make it jump.
    EXPECT_EQ(TextOf("UICoin"), "107");
    Press("BtnNextLvScript.PointerUpUI");
    EXPECT_EQ(GD::GameMode(), Mode::NEXT);
    EXPECT_EQ(StoreInt("CoinCount"), 107);
    EXPECT_EQ(StoreInt("StarCount"), 1);
    EXPECT_EQ(StoreInt("GameProgress"), 5);
    EXPECT_EQ(StoreInt("NowLevel"), 2);
    EXPECT_EQ(StoreInt("StageNum"), 2);
    // The pickups have to be emptied with the banking; otherwise the label would read 114 and the
    // next level would bank them again.
    EXPECT_EQ(GD::TempCoin(), 0);
    EXPECT_EQ(GD::TempStar(), 0);
    // Neither reward is due with gauge 5 and one star, so the main scene stays.
    EXPECT_EQ(world_->SceneName(), kMainScene);
    // NEXT changes nothing on screen: the clear panel stays until the level is replaced.
    Frame();
    EXPECT_TRUE(Active("PnlGameClear"));
}

// Saved gauge and stars before the level, the stars picked up in it, and the scene that Next must
// lead to.
struct LeaveCase {
    const char* name;
    int progress;
    int stars;
    int tempStar;
    const char* scene;
};

class UiLeaveLevel : public UiWorld, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(UiLeaveLevel, NextLevelGoesToTheRewardThatIsDue) {
    Store().SetInt("GameProgress", GetParam().progress);
    Store().SetInt("StarCount", GetParam().stars);
    Boot();
    // Makes sure the saved values alone cause no redirect at start-up, so that a scene change seen
    // later comes from the press.
    ASSERT_EQ(world_->SceneName(), kMainScene);
    GD::SetTempStar(GetParam().tempStar);
    GD::SetGameMode(Mode::CLEAR);
    Frame();
    Press("BtnNextLvScript.PointerUpUI");
    EXPECT_EQ(world_->SceneName(), GetParam().scene);
    EXPECT_EQ(GD::GameMode(), Mode::NEXT);
}

// The press adds 5 to the gauge and the collected stars to the saved ones before choosing: 95
// becomes 100 and is full, 90 becomes 95 and is not; 2 + 1 and 2 + 2 stars both reach the
// roulette. The gauge comes first when both are due.
INSTANTIATE_TEST_SUITE_P(
    UiCases, UiLeaveLevel,
    ::testing::Values(LeaveCase{"the gauge fills", 95, 0, 0, GD::SCENE_PROGRESS_RESULT},
                      LeaveCase{"the gauge fills with the third star", 95, 2, 1, GD::SCENE_PROGRESS_RESULT},
                      LeaveCase{"the third star", 50, 2, 1, GD::SCENE_STAR_ROULETTE},
                      LeaveCase{"more than three stars", 50, 2, 2, GD::SCENE_STAR_ROULETTE},
                      LeaveCase{"two stars", 50, 1, 1, kMainScene},
                      LeaveCase{"the gauge not yet full", 90, 0, 0, kMainScene}),
    test_support::CaseName());

// The bonus replaces the 7 collected coins by 7 x 5 = 35, so the saved total is 135 while the
// counter climbs there from 107.
TEST_F(UiWorld, UiClearBonusMultipliesTheCoinsAndAnimatesTheCounter) {
    Store().SetInt("CoinCount", 100);
    Boot();
    GD::SetTempCoin(7);
    GD::SetGameMode(Mode::BONUS_CLEAR);
    Frame();
    EXPECT_EQ(TextOf("TxtBonusNum"), "x5");
    ASSERT_TRUE(Pressable("BtnGameClearBonusScript.PointerUpUI"));
    Press("BtnGameClearBonusScript.PointerUpUI");
    // Granted at once (debug skip) and banked in the same frame; the counter starts from what it
    // showed during play.
    EXPECT_EQ(StoreInt("CoinCount"), 135);
    EXPECT_EQ(StoreInt("NowLevel"), 2);
    auto* anim = Comp<Travane::CoinGetAnimScript>("BtnClearBonus");
    auto* counter = Comp<Travane::UICoinScript>("UICoin");
    EXPECT_NE(anim->AnimMode, Anim::IDLE);
    // TmpNum overrides the label during the animation; without it the counter would jump straight
    // to the banked 135.
    EXPECT_GE(counter->TmpNum, 107);
    // The mode must not move on until the coins have landed, because NEXT is what ends the level.
    EXPECT_EQ(GD::GameMode(), Mode::BONUS_CLEAR);

    // A second press while the coins fly is ignored: the level is not banked twice.
    Press("BtnGameClearBonusScript.PointerUpUI");
    // A request for a second grant would leave its id here or bank again; the level number checked
    // after the animation covers the latter.
    EXPECT_EQ(GD::RewardID(), GD::E_REWARD_ID::NONE);

    std::vector<int> shown;
    for (int i = 0; i < 600 && GD::GameMode() != Mode::NEXT; ++i) {
        Frame();
        const int v = std::stoi(TextOf("UICoin"));
        // Only changes are kept, so the size of the list is the number of different figures the
        // player saw.
        if (shown.empty() || shown.back() != v) {
            shown.push_back(v);
        }
    }
    ASSERT_EQ(GD::GameMode(), Mode::NEXT);
    EXPECT_EQ(anim->AnimMode, Anim::IDLE);
    // Zero hands the label back to the saved state, which by now holds the same 135.
    EXPECT_EQ(counter->TmpNum, 0);
    EXPECT_GT(shown.size(), 3u) << "the counter counts up in steps";
    EXPECT_EQ(shown.back(), 135);
    EXPECT_EQ(StoreInt("CoinCount"), 135);
    EXPECT_EQ(StoreInt("NowLevel"), 2);
    // One step of 5, so the gauge too was banked a single time.
    EXPECT_EQ(StoreInt("GameProgress"), 5);
}

TEST_F(UiWorld, UiClearBonusNearTheCapAnimatesPastItAndEndsOnTheSavedTotal) {
    Store().SetInt("CoinCount", 99990);
    Boot();
    GD::SetTempCoin(7);
    GD::SetGameMode(Mode::BONUS_CLEAR);
    Frame();
    Press("BtnGameClearBonusScript.PointerUpUI");
    // 99990 + 35 is 100025, and the saved count stops at COIN_MAX.
    EXPECT_EQ(StoreInt("CoinCount"), GD::COIN_MAX);
    int highest = 0;
    for (int i = 0; i < 600 && GD::GameMode() != Mode::NEXT; ++i) {
        Frame();
        // The animated figure is not capped as the saved count is: it climbs from 99997 by the
        // remaining four shares of 7, to 100025.
        highest = std::max(highest, std::stoi(TextOf("UICoin")));
    }
    ASSERT_EQ(GD::GameMode(), Mode::NEXT);
    EXPECT_EQ(highest, 99997 + 28); // the uncapped sum
    // With the override gone, one more frame lets the label return to the capped saved total.
    Frame();
    EXPECT_EQ(TextOf("UICoin"), "99999");
}

// Only a CLEAR_INST clear that leads to no reward scene shows the interstitial.
struct InterstitialCase {
    // The progress value decides whether the clear leads to a reward scene, and interstitial says
    // whether the ad call is expected.
    const char* name;
    Mode mode;
    int progress;
    bool interstitial;
};

class UiInterstitial : public UiWorld, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(UiInterstitial, UiInterstitialOnlyAfterAnInterstitialClear) {
    const InterstitialCase& c = GetParam();
    Store().SetInt("GameProgress", c.progress);
    Boot();
    GD::SetGameMode(c.mode);
    Frame();
    // Emptied just before the press, so lines logged during Boot or the clear frame cannot count.
    engine::log::Clear();
    Press("BtnNextLvScript.PointerUpUI");
    bool shown = false;
    for (const engine::LogLine& line : engine::log::Lines()) {
        // With the debug skip on, the log line is the sign that the ad was asked for.
        shown = shown || line.text == "ShowInterstitialAd : debug skip";
    }
    EXPECT_EQ(shown, c.interstitial) << GD::ToString(c.mode) << " at " << c.progress;
    EXPECT_EQ(GD::GameMode(), Mode::NEXT);
}

// In the last case the gauge goes from 95 to 100, so the reward scene is due and takes the place
// of the interstitial.
INSTANTIATE_TEST_SUITE_P(UiClears, UiInterstitial,
                         ::testing::Values(InterstitialCase{"interstitial clear", Mode::CLEAR_INST, 0, true},
                                           InterstitialCase{"plain clear", Mode::CLEAR, 0, false},
                                           InterstitialCase{"interstitial clear to a reward",
                                                            Mode::CLEAR_INST, 95, false}),
                         test_support::CaseName());

// Five times no coins is still nothing to fly in, so the level is banked and left within the
// press, and the animation never leaves IDLE.
TEST_F(UiWorld, UiClearBonusWithoutCoinsLeavesInTheGrantFrame) {
    Boot();
    GD::SetGameMode(Mode::BONUS_CLEAR);
    Frame();
    Press("BtnGameClearBonusScript.PointerUpUI");
    EXPECT_EQ(GD::GameMode(), Mode::NEXT);
    EXPECT_EQ(StoreInt("NowLevel"), 2);
    EXPECT_EQ(Comp<Travane::CoinGetAnimScript>("BtnClearBonus")->AnimMode, Anim::IDLE);
}

TEST_F(UiWorld, UiDecliningTheBonusIsAPlainNextLevel) {
    Store().SetInt("CoinCount", 100);
    Boot();
    GD::SetTempCoin(7);
    GD::SetGameMode(Mode::BONUS_CLEAR);
    Frame();
    Press("BtnClearNoThanks");
    // The collected 7 are banked once, without the factor of five that would give 135.
    EXPECT_EQ(StoreInt("CoinCount"), 107);
    EXPECT_EQ(GD::GameMode(), Mode::NEXT);
}

TEST_F(UiWorld, UiRetryDropsThePickupsAndKeepsTheLevel) {
    Store().SetInt("CoinCount", 40);
    Boot();
    // Retry is reachable from both a failed and a cleared level. The pickups are set anew in each
    // pass because the pass before has emptied them.
    for (Mode mode : {Mode::FAILED, Mode::CLEAR}) {
        GD::SetTempCoin(3);
        GD::SetTempStar(1);
        GD::SetGameMode(mode);
        Frame();
        Press("BtnRetryScript.PointerUpUI");
        EXPECT_EQ(GD::GameMode(), Mode::NEXT) << GD::ToString(mode);
        EXPECT_EQ(GD::TempCoin(), 0);
        EXPECT_EQ(GD::TempStar(), 0);
        EXPECT_EQ(GD::NowLevel(), 1);
        // 43 would mean that the dropped coins had been banked.
        EXPECT_EQ(GD::CoinCount(), 40);
    }
}

// Skipping moves the level and stage on but pays nothing: coins stay at 40 rather than 43 and the
// gauge at 20 rather than 25.
TEST_F(UiWorld, UiSkipPassesTheLevelWithoutBankingIt) {
    Store().SetInt("CoinCount", 40);
    Store().SetInt("GameProgress", 20);
    Boot();
    GD::SetTempCoin(3);
    GD::SetTempStar(1);
    GD::SetGameMode(Mode::FAILED);
    Frame();
    Press("BtnSkipScript.PointerUpUI");
    EXPECT_EQ(GD::GameMode(), Mode::NEXT);
    EXPECT_EQ(StoreInt("NowLevel"), 2);
    EXPECT_EQ(StoreInt("StageNum"), 2);
    EXPECT_EQ(GD::TempCoin(), 0);
    EXPECT_EQ(GD::TempStar(), 0);
    EXPECT_EQ(StoreInt("CoinCount"), 40);
    EXPECT_EQ(StoreInt("GameProgress"), 20);
    // The request has been answered and cleared, so it cannot grant a second skip in a later
    // frame.
    EXPECT_EQ(GD::RewardID(), GD::E_REWARD_ID::NONE);
}

// The button only files a request; passing the level is left to the answer from the ad object.
// With none in the scene the id stays SKIP and neither level nor mode changes, even after several
// frames.
TEST_F(UiWorld, UiSkipWithoutAdObjectOnlySetsTheRewardId) {
    Boot({.withAdMob = false});
    Press("BtnSkipScript.PointerUpUI");
    Frames(3);
    EXPECT_EQ(GD::RewardID(), GD::E_REWARD_ID::SKIP);
    EXPECT_EQ(GD::NowLevel(), 1);
    EXPECT_EQ(GD::GameMode(), Mode::PLAY);
}

TEST_F(UiWorld, UiSkinsButtonDropsThePickupsAndOpensTheCollection) {
    Boot();
    GD::SetTempCoin(5);
    GD::SetTempStar(1);
    Press("BtnNextCollectionScript.PointerUpUI");
    // The scene has already switched when Press returns, and the pickups are dropped rather than
    // carried into the collection.
    EXPECT_EQ(world_->SceneName(), GD::SCENE_ITEM_COLLECTION);
    EXPECT_EQ(GD::TempCoin(), 0);
    EXPECT_EQ(GD::TempStar(), 0);
}

// ---- vibration and reward coins

TEST_F(UiWorld, UiVibrationToggleSwitchesIconAndSavedChoice) {
    // A saved 2 is off and 1 is on. Any saved choice also makes the button visible, which the
    // toggle needs in order to be pressed.
    Store().SetInt("VibeSelect", 2);
    Boot();
    ASSERT_TRUE(Active("BtnVibe"));
    EXPECT_EQ(SpriteOf("ImgVibe"), GD::RESOURCE_SPRITE_VIBE_OFF);
    Press("BtnSelectVibeScript.PointerUpUI");
    EXPECT_EQ(SpriteOf("ImgVibe"), GD::RESOURCE_SPRITE_VIBE_ON);
    EXPECT_EQ(StoreInt("VibeSelect"), 1);
    Press("BtnSelectVibeScript.PointerUpUI");
    EXPECT_EQ(SpriteOf("ImgVibe"), GD::RESOURCE_SPRITE_VIBE_OFF);
    EXPECT_EQ(StoreInt("VibeSelect"), 2);
}

TEST_F(UiWorld, UiVibrationButtonIsHiddenWhileNoChoiceIsOffered) {
    Boot();
    EXPECT_FALSE(Active("BtnVibe"));
    // The hidden button cannot be pressed, so its handler is called directly; it must keep the "no
    // choice" state and write no key to the store.
    Comp<Travane::BtnSelectVibeScript>("BtnVibe")->PointerUpUI();
    EXPECT_EQ(GD::VibeSelectFlg(), GD::VIBE_SELECT_FLG_NULL);
    EXPECT_FALSE(Store().HasKey("VibeSelect"));
}

TEST_F(UiWorld, UiRewardCoinButtonIsHiddenWithoutReward) {
    Boot();
    EXPECT_FALSE(Active("BtnRewardCoin"));
}

TEST_F(UiWorld, UiRewardCoinsFlyInAndPressesWaitForTheAnimation) {
    Store().SetInt("CoinCount", 50);
    // The start-up value must be above 0 here, or the button would stay hidden.
    Boot({.rewardCoinNum = 100});
    engine::GameObject* button = Obj("BtnRewardCoin");
    ASSERT_TRUE(button->ActiveInHierarchy());
    EXPECT_EQ(TextOf("TxtRewardNum"), "+100");

    Press("BtnRewardCoinScript.PointerUpUI");
    // The 100 coins are saved at the press itself, before the animation, so leaving the scene
    // midway would not lose them.
    EXPECT_EQ(StoreInt("CoinCount"), 150);
    auto* anim = button->GetComponent<Travane::CoinGetAnimScript>();
    EXPECT_NE(anim->AnimMode, Anim::IDLE);
    Press("BtnRewardCoinScript.PointerUpUI"); // ignored while the coins fly
    // No id is left waiting, so the ignored press cannot pay out once the coins have landed.
    EXPECT_EQ(GD::RewardID(), GD::E_REWARD_ID::NONE);
    for (int i = 0; i < 600 && anim->AnimMode != Anim::IDLE; ++i) {
        Frame();
    }
    ASSERT_EQ(anim->AnimMode, Anim::IDLE);
    EXPECT_EQ(TextOf("UICoin"), "150");
    // The end of the animation must not add the reward again, since it was already saved at the
    // press.
    EXPECT_EQ(StoreInt("CoinCount"), 150);
    Press("BtnRewardCoinScript.PointerUpUI"); // a new hand-shake once the animation is acknowledged
    // 150 + 100: the same button pays again, so the ignored press above left it usable.
    EXPECT_EQ(StoreInt("CoinCount"), 250);
}

} // namespace
} // namespace ui_test
