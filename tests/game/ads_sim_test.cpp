// The controller over the simulated SDK through the frame loop, driven as scenarios drive it.
#include "ads_fixture.h"
#include "game/services/AdsSnapshot.h"

namespace ads_test {
namespace {

// Tests act through Run, which takes the same words as a scenario's ads command, and read the
// outcome back through Ads.
class AdsSimulated : public AdsWorld {
protected:
    // The ad object, initialised as scene data would, with every first load answered.
    AdMobControllerScript* Ready() {
        AdMobControllerScript* controller = MakeController();
        Run({"init"});
        // The SDK answers later, not inside init, so frames must pass before the ads count as
        // loaded.
        Frames(2);
        return controller;
    }
    void Run(const std::vector<std::string>& args) {
        std::string error;
        ASSERT_TRUE(game::RunSimAdsCommand(*world_, args, error)) << error;
    }
    // Builds a new snapshot at each call. A stored one does not follow the game, so tests fetch it
    // again after running frames.
    nlohmann::json Ads() {
        nlohmann::json snapshot;
        game::AddAdsSnapshot(*world_, snapshot);
        return snapshot["ads"];
    }
};

TEST_F(AdsSimulated, SnapshotIsNullWithoutTheAdObject) {
    EXPECT_TRUE(Ads().is_null());
}

TEST_F(AdsSimulated, ARewardedAdEarnsInTheFrameAfterTheRequestAndReloads) {
    AdMobControllerScript* controller = Ready();
    nlohmann::json ads = Ads();
    EXPECT_EQ(ads["InitFlg"], true);
    // Compares the whole object, so a missing or extra ad kind fails as well as a wrong value.
    EXPECT_EQ(ads["loaded"], nlohmann::json({{"banner", true}, {"interstitial", true}, {"rewarded", true}}));
    EXPECT_EQ(ads["requests"]["LoadRewarded"], 1);

    Run({"reward", "STAR_ROULETTE"});
    EXPECT_FALSE(GlobalDataScript::RewardFlg()) << "the SDK answers later";
    // The show is marked as running at the request itself, before the SDK has delivered anything;
    // the next frame both grants the reward and clears the mark.
    EXPECT_TRUE(controller->RewardShowFlg());
    Frame();
    EXPECT_TRUE(GlobalDataScript::CheckRewardFlg(RewardId::STAR_ROULETTE));
    EXPECT_FALSE(controller->RewardShowFlg());
    Frames(2);
    ads = Ads();
    EXPECT_EQ(ads["requests"]["ShowRewarded"], 1);
    // The first load came from init, the second from the reload after the ad was used up.
    EXPECT_EQ(ads["requests"]["LoadRewarded"], 2);
    EXPECT_EQ(ads["loaded"]["rewarded"], true);
}

TEST_F(AdsSimulated, AnAdLeftOpenHoldsTheShowUntilTheUserClosesIt) {
    AdMobControllerScript* controller = Ready();
    // With earns=no the close brings no reward, and with closes=no the ad stays up until the
    // "close" command. That keeps the show open long enough to try a second request.
    Run({"setup", "rewarded", "earns=no", "closes=no"});
    Run({"reward", "SKIP"});
    Frames(3);
    EXPECT_TRUE(Ads()["adShown"]);
    EXPECT_TRUE(controller->RewardShowFlg());
    Run({"reward", "CLEAR_BONUS"}); // dropped
    // Still the one request for SKIP: while RewardShowFlg is set, a further request does not reach
    // the SDK.
    EXPECT_EQ(Ads()["requests"]["ShowRewarded"], 1);

    Run({"close"});
    Frame();
    EXPECT_FALSE(controller->RewardShowFlg());
    EXPECT_FALSE(GlobalDataScript::RewardFlg()) << "closed before the reward was earned";
    EXPECT_FALSE(Ads()["adShown"]);
}

TEST_F(AdsSimulated, FailingLoadsUnderAllErrorShowOneBoxAndKeepRetrying) {
    AdMobControllerScript* controller = MakeController();
    Run({"error-type", "ALL_ERROR"});
    EXPECT_EQ(Ads()["ErrorType"], "ALL_ERROR");
    // Both the error type and the failing setup must be in place before init, because init sends
    // the first loads.
    Run({"setup", "all", "loads=no", "loadError=No network answer"});
    Run({"init"});
    Frames(2);
    EXPECT_EQ(Ads()["MsgBox"], "No network answer");
    EXPECT_EQ(CountNamed("Msgbox"), 1);
    // 180 frames of 1/60 s are 3 seconds. Three or four banner requests, the first included, mean
    // a retry about once a second; the range allows for where the frames fall against the timer.
    Frames(180);
    const nlohmann::json ads = Ads();
    EXPECT_GE(ads["requests"]["LoadBanner"], 3);
    EXPECT_LE(ads["requests"]["LoadBanner"], 4);
    // All three kinds fail again and again, yet their errors share one box instead of stacking up.
    EXPECT_EQ(CountNamed("Msgbox"), 1);

    // The network comes back: the next retries load and the box goes.
    Run({"setup", "all", "loads=yes"});
    // 70 frames are about 1.17 seconds, enough for one more retry of each kind.
    Frames(70);
    EXPECT_TRUE(Ads()["MsgBox"].is_null());
    EXPECT_EQ(Ads()["loaded"],
              nlohmann::json({{"banner", true}, {"interstitial", true}, {"rewarded", true}}));
    EXPECT_EQ(controller->MsgBox.Get(), nullptr);
}

TEST_F(AdsSimulated, ImmediateDeliveryGrantsInsideTheRequest) {
    Ready();
    // Switched after Ready, so the first loads still arrive through the queue. The reward is then
    // checked with no frame in between.
    Run({"delivery", "immediate"});
    Run({"reward", "ITEM_GET_GACHA"});
    EXPECT_TRUE(GlobalDataScript::CheckRewardFlg(RewardId::ITEM_GET_GACHA));
}

TEST_F(AdsSimulated, DebugSkipFromTheScript) {
    Ready();
    Run({"debug-skip", "on"});
    EXPECT_EQ(Ads()["DebugSkip"], true);
    Run({"reward", "SKIP"});
    EXPECT_TRUE(GlobalDataScript::CheckRewardFlg(RewardId::SKIP));
    Run({"interstitial"});
    // The counter is absent, not zero: with the skip on, the request never gets to the SDK.
    EXPECT_FALSE(Ads()["requests"].contains("ShowInterstitial"));
}

// `reason` is the start of the expected error text; the message may go on after it.
struct BadCommand {
    std::vector<std::string> args;
    const char* reason;
};

// The check takes no world, so it judges the wording of a command alone. Whether the command can
// be carried out is found by RunSimAdsCommand.
TEST(AdsSimCommand, MalformedCommandsAreRefusedWithAReason) {
    const BadCommand cases[] = {
        {{}, "ads needs a sub-command"},
        {{"launch"}, "unknown ads sub-command \"launch\""},
        {{"setup", "rewarded"}, "setup takes a kind and at least one setting"},
        {{"setup", "video", "loads=no"}, "unknown ad kind \"video\""},
        {{"setup", "rewarded", "loads"}, "setting \"loads\" is not key=value"},
        {{"setup", "rewarded", "loads=maybe"}, "setting \"loads\" takes yes or no, not \"maybe\""},
        {{"setup", "rewarded", "speed=2"}, "unknown setting \"speed\""},
        {{"delivery", "later"}, "delivery is queued or immediate"},
        {{"close", "now"}, "ads close takes 0 argument(s)"},
        {{"reward"}, "ads reward takes 1 argument(s)"},
        {{"reward", "GOLD"}, "unknown reward id \"GOLD\""},
        {{"debug-skip", "yes"}, "debug-skip is on or off"},
        {{"error-type", "SOME"}, "error-type is IGNORE, IGNORE_AND_INTERNET_ERROR or ALL_ERROR"},
    };
    for (const BadCommand& c : cases) {
        std::string error;
        EXPECT_FALSE(game::CheckSimAdsCommand(c.args, error)) << c.reason;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << "got \"" << error << "\"";
    }
    std::string error;
    // A value may contain spaces, since each setting is a single argument.
    EXPECT_TRUE(game::CheckSimAdsCommand({"setup", "all", "loads=no", "showError=Ad expired."}, error))
        << error;
}

// Both commands are well formed and fail on the state of the world. "close" depends on an open ad
// and not on the ad object, hence its different message.
TEST_F(AdsSimulated, CommandsNeedingTheAdObjectSayWhenItIsMissing) {
    std::string error;
    EXPECT_FALSE(game::RunSimAdsCommand(*world_, {"init"}, error));
    EXPECT_EQ(error, "no object \"AdMob\" with an ad controller");
    EXPECT_FALSE(game::RunSimAdsCommand(*world_, {"close"}, error));
    EXPECT_EQ(error, "no full-screen ad is open");
}

} // namespace
} // namespace ads_test
