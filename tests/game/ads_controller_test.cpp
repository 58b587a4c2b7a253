// The ad controller against the recording SDK fake: error policy, reward hand-shake, retries, boxes.
#include <thread>

#include "ads_fixture.h"
#include "game/state/LanguageScript.h"

namespace ads_test {
namespace {

using engine::AdEvent;
using engine::AdKind;
using engine::LogLevel;

// These three are the Android units, and the expected call lists below are built from them. The
// iOS units appear only in the test of the defaults.
const char* const kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
const char* const kInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
const char* const kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

// ---------------------------------------------------------------- the error policy, case by case

enum class Situation {
    // The three load failures need nothing but an event from the SDK. In the other situations the
    // game has to ask for a show before anything can go wrong.
    LoadFailsBanner,
    LoadFailsInterstitial,
    LoadFailsRewarded,
    InterstitialNotLoaded,
    RewardedNotLoaded,
    RewardedFailsToShow,
};
// Ok is a box with a message and an OK button, Loading is a box with the loading text and no
// button, and None means that no box may exist.
enum class Box { None, Ok, Loading };

// One row of the policy table: the situation, error type and reachability go in, and the remaining
// fields are what the test expects to come out.
struct PolicyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    Situation situation;
    ErrorType errorType;
    bool online;
    const char* errorLine; // what goes to the error log
    bool rewardGranted;
    Box box;
    // Null in rows without an OK box; the test reads it only when box is Ok.
    const char* boxMessage; // for an OK box
};

// GoogleTest prints parameters through this operator, so a failing case shows its name and not the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PolicyCase& c) {
    return os << c.name;
}

// The test feeds these texts to the fake, and the table expects them back in the log line and in
// the box.
constexpr const char* kLoadError = "No fill.";
constexpr const char* kShowError = "Ad expired.";

// Reachability matters only for failed loads: beyond IGNORE, online gives an OK box with the SDK's
// message and offline gives the loading box. For a show that cannot start, ALL_ERROR alone opens a
// box, and in the rewarded rows that box takes the place of the grant.
const PolicyCase kPolicyCases[] = {
    // A load fails: always logged and retried; boxes only beyond IGNORE, by reachability.
    {"BannerFailsOnlineIgnore", Situation::LoadFailsBanner, ErrorType::IGNORE, true,
     "BannerOnAdFailedToLoadEvent: No fill.", false, Box::None, nullptr},
    {"InterstitialFailsOnlineInternet", Situation::LoadFailsInterstitial,
     ErrorType::IGNORE_AND_INTERNET_ERROR, true, "InterstitialOnAdFailedToLoadEvent: No fill.", false,
     Box::Ok, kLoadError},
    {"RewardedFailsOnlineAll", Situation::LoadFailsRewarded, ErrorType::ALL_ERROR, true,
     "RewardOnAdFailedToLoadEvent: No fill.", false, Box::Ok, kLoadError},
    {"RewardedFailsOfflineIgnore", Situation::LoadFailsRewarded, ErrorType::IGNORE, false,
     "RewardOnAdFailedToLoadEvent: No fill.", false, Box::None, nullptr},
    {"BannerFailsOfflineInternet", Situation::LoadFailsBanner, ErrorType::IGNORE_AND_INTERNET_ERROR, false,
     "BannerOnAdFailedToLoadEvent: No fill.", false, Box::Loading, nullptr},
    {"InterstitialFailsOfflineAll", Situation::LoadFailsInterstitial, ErrorType::ALL_ERROR, false,
     "InterstitialOnAdFailedToLoadEvent: No fill.", false, Box::Loading, nullptr},
    // The interstitial is asked for before it has loaded.
    {"InterstitialNotLoadedIgnore", Situation::InterstitialNotLoaded, ErrorType::IGNORE, true,
     "ShowInterstitialAd : not loaded", false, Box::None, nullptr},
    {"InterstitialNotLoadedInternet", Situation::InterstitialNotLoaded, ErrorType::IGNORE_AND_INTERNET_ERROR,
     true, "ShowInterstitialAd : not loaded", false, Box::None, nullptr},
    {"InterstitialNotLoadedAll", Situation::InterstitialNotLoaded, ErrorType::ALL_ERROR, true,
     "ShowInterstitialAd : not loaded", false, Box::Ok, "ShowInterstitialAd : not loaded"},
    // The rewarded ad is asked for before it has loaded: granted anyway, except under ALL_ERROR.
    {"RewardedNotLoadedIgnore", Situation::RewardedNotLoaded, ErrorType::IGNORE, true,
     "ShowRewardedAd: no loaded", true, Box::None, nullptr},
    {"RewardedNotLoadedInternet", Situation::RewardedNotLoaded, ErrorType::IGNORE_AND_INTERNET_ERROR, true,
     "ShowRewardedAd: no loaded", true, Box::None, nullptr},
    {"RewardedNotLoadedAll", Situation::RewardedNotLoaded, ErrorType::ALL_ERROR, true,
     "ShowRewardedAd: no loaded", false, Box::Ok, "ShowRewardedAd: no loaded"},
    // The rewarded ad fails to show.
    {"RewardedFailsToShowIgnore", Situation::RewardedFailsToShow, ErrorType::IGNORE, true,
     "RewardOnAdFailedToShowEvent: Ad expired.", true, Box::None, nullptr},
    {"RewardedFailsToShowInternet", Situation::RewardedFailsToShow, ErrorType::IGNORE_AND_INTERNET_ERROR,
     true, "RewardOnAdFailedToShowEvent: Ad expired.", true, Box::None, nullptr},
    {"RewardedFailsToShowAll", Situation::RewardedFailsToShow, ErrorType::ALL_ERROR, true,
     "RewardOnAdFailedToShowEvent: Ad expired.", false, Box::Ok, kShowError},
};

class AdsErrorPolicy : public AdsFake, public ::testing::WithParamInterface<PolicyCase> {};

// Everything that is not a banner or interstitial load failure yields Rewarded,
// InterstitialNotLoaded included. There the kind serves only to check that no further rewarded
// load is requested.
AdKind FailingKind(Situation s) {
    return s == Situation::LoadFailsBanner         ? AdKind::Banner
           : s == Situation::LoadFailsInterstitial ? AdKind::Interstitial
                                                   : AdKind::Rewarded;
}

TEST_P(AdsErrorPolicy, LogsRetriesGrantsAndBoxesAsTabled) {
    const PolicyCase& c = GetParam();
    // Set before the controller is made and any failure is fired, since reachability decides which
    // box a failed load opens.
    engine::System::SetInternetReachable(c.online);
    AdMobControllerScript* controller = MakeController(c.errorType);
    controller->Init();
    const bool loadFails = c.situation == Situation::LoadFailsBanner ||
                           c.situation == Situation::LoadFailsInterstitial ||
                           c.situation == Situation::LoadFailsRewarded;
    const AdKind kind = FailingKind(c.situation);
    // The recorded call goes on with the unit id, so this is only its beginning, enough to tell
    // the three kinds of ad apart.
    const std::string loadCall = "Load " + std::string(engine::ToString(kind));

    switch (c.situation) {
    case Situation::LoadFailsBanner:
    case Situation::LoadFailsInterstitial:
    case Situation::LoadFailsRewarded:
        Fire(kind, AdEvent::FailedToLoad(kLoadError));
        break;
    case Situation::InterstitialNotLoaded:
        controller->ShowInterstitialAd();
        break;
    case Situation::RewardedNotLoaded:
        GlobalDataScript::SetRewardID(RewardId::SKIP);
        controller->ShowRewardedAd();
        break;
    case Situation::RewardedFailsToShow:
        // Without a loaded ad the request would end as "not loaded" and never reach the SDK, and
        // the failure to show could not be tested.
        Fire(AdKind::Rewarded, AdEvent::Loaded());
        GlobalDataScript::SetRewardID(RewardId::SKIP);
        controller->ShowRewardedAd();
        // Stops the case here if no show was started, because the failure fired next would then
        // answer nothing.
        ASSERT_EQ(CountCalls("Show Rewarded"), 1);
        Fire(AdKind::Rewarded, AdEvent::FailedToShow(kShowError));
        break;
    }
    Frame();

    EXPECT_TRUE(Logged(LogLevel::Error, c.errorLine)) << "error log lacks \"" << c.errorLine << "\"";
    EXPECT_EQ(GlobalDataScript::RewardFlg(), c.rewardGranted);
    EXPECT_FALSE(controller->RewardShowFlg()) << "the show must be over, so a later request is accepted";
    // Holds for every row: no situation in the table loads an interstitial, so none may be shown.
    EXPECT_EQ(CountCalls("Show Interstitial"), 0);

    // The box, if any: one, under the canvas, of the tabled kind.
    engine::GameObject* box = controller->MsgBox.Get();
    if (c.box == Box::None) {
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(CountNamed("Msgbox"), 0);
    } else {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(CountNamed("Msgbox"), 1);
        // Being under the canvas is part of the check, as a box elsewhere in the scene would still
        // be counted by name.
        EXPECT_EQ(box->transform().Parent(), &canvas_->transform());
        engine::GameObject* ok = Child(box, "ImgPanel/ImgBtnOk");
        engine::GameObject* cancel = Child(box, "ImgPanel/ImgBtnCancel");
        // Neither kind of box offers a choice, so the cancel button is hidden in both.
        EXPECT_FALSE(cancel->ActiveSelf());
        if (c.box == Box::Ok) {
            EXPECT_TRUE(ok->ActiveSelf());
            EXPECT_EQ(TextOf(box, "ImgPanel/TxtMsg"), c.boxMessage);
            EXPECT_EQ(TextOf(box, "ImgPanel/ImgBtnOk/TxtBtnOk"), "OK");
        } else {
            EXPECT_FALSE(ok->ActiveSelf()) << "the loading box has no button";
            EXPECT_EQ(TextOf(box, "ImgPanel/TxtMsg"),
                      Travane::LanguageScript::GetStr(Travane::LanguageScript::eDISPLAY_NO::LOADING_MESSAGE));
        }
    }

    // A failed load is requested again a second later; a failed show is not.
    const int loadsBefore = CountCalls(loadCall);
    // Just over a second at 60 frames per second, enough for one retry. No further failure is
    // fired, so that retry is not followed by another.
    Frames(61);
    EXPECT_EQ(CountCalls(loadCall), loadsBefore + (loadFails ? 1 : 0));
}

// The lambda turns the row's name into the test's name, as in
// Table/AdsErrorPolicy.LogsRetriesGrantsAndBoxesAsTabled/BannerFailsOnlineIgnore, so one row can
// be run by a filter.
INSTANTIATE_TEST_SUITE_P(Table, AdsErrorPolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- set-up and settings

class AdsController : public AdsFake {};

TEST_F(AdsController, FreshControllerHoldsTheTestUnitsAndNoDebugSkip) {
    // Built directly, without a game object or Init, so the values checked are those the members
    // start with.
    AdMobControllerScript fresh;
    EXPECT_EQ(fresh.AdUnitId_Banner_Android, kBannerUnit);
    EXPECT_EQ(fresh.AdUnitId_Banner_iOS, "ca-app-pub-3940256099942544/2934735716");
    EXPECT_EQ(fresh.AdUnitId_Inst_Android, kInterstitialUnit);
    EXPECT_EQ(fresh.AdUnitId_Inst_iOS, "ca-app-pub-3940256099942544/4411468910");
    EXPECT_EQ(fresh.AdUnitId_Reward_Android, kRewardedUnit);
    EXPECT_EQ(fresh.AdUnitId_Reward_iOS, "ca-app-pub-3940256099942544/1712485313");
    EXPECT_FALSE(fresh.DebugSkip());
    EXPECT_FALSE(fresh.InitFlg());
    EXPECT_EQ(fresh.ErrorType, ErrorType::IGNORE);
}

TEST_F(AdsController, InitSetsUpTheSdkInOrderAndOnlyOnce) {
    AdMobControllerScript* controller = MakeController();
    // Switched on first, so that finding it off afterwards can only be the work of Init.
    controller->SetDebugSkip(true);
    controller->Init();
    EXPECT_FALSE(controller->DebugSkip()) << "Init switches debug skip off";
    EXPECT_TRUE(controller->InitFlg());
    // The settings come before Initialize, and each ad is created before it is loaded. The loads
    // do not wait for the SDK to finish: its completion is delivered only further down, after this
    // list has been compared.
    const std::vector<std::string> expected = {
        "SetiOSAppPauseOnBackground true",
        "SetRequestConfiguration childDirected=Unspecified",
        "Initialize",
        std::string("CreateBanner ") + kBannerUnit + " Bottom",
        std::string("Load Banner ") + kBannerUnit + " childDirected=false",
        std::string("CreateInterstitial ") + kInterstitialUnit,
        std::string("Load Interstitial ") + kInterstitialUnit + " childDirected=false",
        std::string("CreateRewarded ") + kRewardedUnit,
        std::string("Load Rewarded ") + kRewardedUnit + " childDirected=false",
    };
    EXPECT_EQ(fake_->Calls(), expected);

    // The second Init does nothing at all, and in particular leaves debug skip as it was set.
    fake_->ClearCalls();
    controller->SetDebugSkip(true);
    controller->Init();
    EXPECT_TRUE(controller->DebugSkip());
    EXPECT_TRUE(fake_->Calls().empty());

    // The SDK's completion is logged on the main loop, in the frame after it arrived.
    ASSERT_TRUE(fake_->CompleteInitialization());
    // No frame has run since the completion arrived, so the log must not show it yet.
    EXPECT_FALSE(Logged(LogLevel::Debug, "AdMob Initialization complete"));
    Frame();
    EXPECT_TRUE(Logged(LogLevel::Debug, "AdMob Initialization complete"));
}

TEST_F(AdsController, NothingIsRequestedBeforeInit) {
    AdMobControllerScript* controller = MakeController();
    // Two seconds of frames, longer than the wait before a retry, so a retry timer running without
    // Init would show up as a call.
    Frames(120);
    EXPECT_TRUE(fake_->Calls().empty());
    EXPECT_FALSE(controller->InitFlg());
    EXPECT_EQ(controller->bannerView, nullptr);
}

TEST_F(AdsController, TheAdObjectSurvivesASceneSwitch) {
    // The other scene builds nothing, so whatever is found after the switch was carried over from
    // the first one.
    world_->RegisterScene("Other", [](engine::World&) {});
    MakeController();
    world_->LoadScene("Other");
    Frame();
    EXPECT_EQ(world_->SceneName(), "Other");
    EXPECT_EQ(CountNamed("AdMob"), 1);
    EXPECT_EQ(CountNamed("Canvas"), 0);
}

TEST_F(AdsController, DestroyingTheControllerDestroysBannerAndInterstitialOnly) {
    AdMobControllerScript* controller = MakeController();
    controller->Init();
    // Removes the calls made by Init, so that the list compared below holds only what the
    // destruction causes.
    fake_->ClearCalls();
    world_->Destroy(&controller->gameObject());
    Frame();
    const std::vector<std::string> expected = {std::string("Destroy Banner ") + kBannerUnit,
                                               std::string("Destroy Interstitial ") + kInterstitialUnit};
    EXPECT_EQ(fake_->Calls(), expected);
}

// ---------------------------------------------------------------- the reward hand-shake

TEST_F(AdsController, DebugSkipGrantsBeforeShowRewardedAdReturnsAndAsksNothingOfTheSdk) {
    AdMobControllerScript* controller = MakeController();
    controller->Init();
    // Both ads are ready to be shown, so the absence of a Show call can be put down to debug skip
    // alone.
    Fire(AdKind::Rewarded, AdEvent::Loaded());
    Fire(AdKind::Interstitial, AdEvent::Loaded());
    fake_->ClearCalls();
    // Has to come after Init, which switches debug skip off.
    controller->SetDebugSkip(true);

    GlobalDataScript::SetRewardID(RewardId::PROGRESS_RESULT);
    controller->ShowRewardedAd();
    // Checked without running a frame in between: with debug skip the grant does not wait for the
    // main loop.
    EXPECT_TRUE(GlobalDataScript::RewardFlg());
    EXPECT_FALSE(controller->RewardShowFlg());
    EXPECT_TRUE(GlobalDataScript::CheckRewardFlg(RewardId::PROGRESS_RESULT));

    controller->ShowInterstitialAd();
    EXPECT_TRUE(fake_->Calls().empty());
    EXPECT_TRUE(Logged(LogLevel::Debug, "ShowRewardedAd : debug skip"));
    EXPECT_TRUE(Logged(LogLevel::Debug, "ShowInterstitialAd : debug skip"));
}

TEST_F(AdsController, DroppedSecondRequestLetsTheRunningShowAnswerToTheNewId) {
    AdMobControllerScript* controller = MakeController();
    controller->Init();
    Fire(AdKind::Rewarded, AdEvent::Loaded());

    GlobalDataScript::SetRewardID(RewardId::PROGRESS_RESULT);
    controller->ShowRewardedAd();
    ASSERT_TRUE(controller->RewardShowFlg());
    // The id is stored apart from the show, so it changes even though the request that follows is
    // dropped. The reward of the running show is then credited to whichever id is set when it
    // arrives.
    GlobalDataScript::SetRewardID(RewardId::STAR_ROULETTE);
    controller->ShowRewardedAd(); // dropped: a show is in progress
    EXPECT_EQ(CountCalls("Show Rewarded"), 1);

    Fire(AdKind::Rewarded, AdEvent::EarnedReward({"coins", 2.5}));
    EXPECT_FALSE(controller->RewardShowFlg());
    EXPECT_FALSE(GlobalDataScript::CheckRewardFlg(RewardId::PROGRESS_RESULT));
    EXPECT_TRUE(GlobalDataScript::CheckRewardFlg(RewardId::STAR_ROULETTE));
    EXPECT_TRUE(Logged(LogLevel::Debug, "OnUserEarnedRewardEvent: amount=2.5, type=coins"));

    // Closing reloads at once; the next request is accepted again.
    Fire(AdKind::Rewarded, AdEvent::Closed());
    EXPECT_TRUE(Logged(LogLevel::Debug, "OnRewardedAdClosedEvent"));
    // One from Init and one from the close: the rewarded ad is created anew for each load and not
    // loaded a second time.
    EXPECT_EQ(CountCalls("CreateRewarded"), 2);
}

TEST_F(AdsController, ClosedBeforeTheRewardGrantsNothingAndEndsTheShow) {
    AdMobControllerScript* controller = MakeController();
    controller->Init();
    Fire(AdKind::Rewarded, AdEvent::Loaded());
    GlobalDataScript::SetRewardID(RewardId::SKIP);
    controller->ShowRewardedAd();
    Fire(AdKind::Rewarded, AdEvent::Opening());
    // No EarnedReward came before this, so the close has to end the show by itself; otherwise
    // later requests would be dropped as if it were still running.
    Fire(AdKind::Rewarded, AdEvent::Closed());
    EXPECT_FALSE(GlobalDataScript::RewardFlg());
    EXPECT_EQ(GlobalDataScript::RewardID(), RewardId::SKIP) << "the controller never touches the id";
    EXPECT_FALSE(controller->RewardShowFlg());
    // The ad is used up even without a reward, so closing requests the next one: one load from
    // Init and one from here.
    EXPECT_EQ(CountCalls("Load Rewarded"), 2);
}

// Events delivered from another thread touch only the two flags; everything else waits for the main
// loop, and the reward reaches the game state there.
TEST_F(AdsController, EventsFromAnotherThreadTouchOnlyTheFlags) {
    AdMobControllerScript* controller = MakeController();
    controller->Init();
    Fire(AdKind::Rewarded, AdEvent::Loaded());
    GlobalDataScript::SetRewardID(RewardId::COINT_GET);
    controller->ShowRewardedAd();
    // Empties the log after the set-up, so that any line found before the next frame must come
    // from the other thread.
    engine::log::Clear();

    std::thread sdk([this] {
        fake_->Fire(AdKind::Rewarded, AdEvent::EarnedReward({"Reward", 1}));
        fake_->Fire(AdKind::Rewarded, AdEvent::Closed());
    });
    // The join makes sure that both events have been delivered and that this thread sees what the
    // other one wrote. Without it the checks below would race with the events.
    sdk.join();
    // Cleared on the delivering thread already, before any frame has run.
    EXPECT_FALSE(controller->RewardShowFlg());
    EXPECT_TRUE(engine::log::Lines().empty()) << "logging waits for the main loop";
    EXPECT_EQ(CountCalls("Load Rewarded"), 1) << "the reload waits for the main loop";

    // A single frame takes in both waiting events: the reward is granted and logged, and the close
    // requests the reload.
    Frame();
    EXPECT_TRUE(GlobalDataScript::CheckRewardFlg(RewardId::COINT_GET));
    EXPECT_TRUE(Logged(LogLevel::Debug, "OnUserEarnedRewardEvent: amount=1, type=Reward"));
    EXPECT_EQ(CountCalls("Load Rewarded"), 2);
}

TEST_F(AdsController, AllErrorAcceptsTheNextRequestAfterANotLoadedBox) {
    AdMobControllerScript* controller = MakeController(ErrorType::ALL_ERROR);
    controller->ShowRewardedAd(); // never initialised: counts as not loaded
    EXPECT_FALSE(GlobalDataScript::RewardFlg());
    ASSERT_NE(controller->MsgBox.Get(), nullptr);

    // Closes the box as a player would, by its button; the handle is empty once the following
    // frame has run.
    PointerUp(Child(controller->MsgBox.Get(), "ImgPanel/ImgBtnOk"));
    Frame();
    EXPECT_EQ(controller->MsgBox.Get(), nullptr);
    EXPECT_EQ(CountNamed("Msgbox"), 0);

    controller->Init();
    Fire(AdKind::Rewarded, AdEvent::Loaded());
    controller->ShowRewardedAd();
    // The show reaches the SDK, so the earlier refused request did not leave the controller
    // believing that a show was in progress.
    EXPECT_EQ(CountCalls("Show Rewarded"), 1);
}

// ---------------------------------------------------------------- failures over time

TEST_F(AdsController, AFailingLoadIsRetriedAboutEverySecondWithoutEnd) {
    AdMobControllerScript* controller = MakeController();
    controller->Init();
    std::vector<double> loadTimes;
    int loads = CountCalls("Load Rewarded");
    // Starts the chain. From here on each new load is failed as soon as it is seen, so the
    // controller has a reason to retry every time.
    fake_->Fire(AdKind::Rewarded, AdEvent::FailedToLoad(kLoadError));
    while (world_->time().time < 6.0) {
        Frame();
        // A higher count means that a retry went out during this frame. Its time is noted and the
        // load is failed again, which sets off the next wait.
        if (CountCalls("Load Rewarded") > loads) {
            loads = CountCalls("Load Rewarded");
            loadTimes.push_back(world_->time().time);
            fake_->Fire(AdKind::Rewarded, AdEvent::FailedToLoad(kLoadError));
        }
    }
    // Six seconds leave room for five retries about a second apart. Stopping here also keeps the
    // loop below from passing with nothing to compare.
    ASSERT_GE(loadTimes.size(), 5u);
    for (size_t i = 1; i < loadTimes.size(); ++i) {
        const double gap = loadTimes[i] - loadTimes[i - 1];
        // A retry may not come early, apart from rounding. The upper bound leaves three frames for
        // taking in the failure and for the wait ending between two frames.
        EXPECT_GE(gap, 1.0 - 1e-6) << "retry " << i;
        EXPECT_LE(gap, 1.0 + 3.0 / 60.0) << "retry " << i;
    }
    EXPECT_EQ(CountCalls("Load Banner"), 1) << "only the failing ad is retried";
    EXPECT_EQ(CountCalls("Load Interstitial"), 1);
}

TEST_F(AdsController, OneBoxAtATimeAndLoadsRemoveIt) {
    AdMobControllerScript* controller = MakeController(ErrorType::ALL_ERROR);
    controller->Init();
    Fire(AdKind::Banner, AdEvent::FailedToLoad("first"));
    Fire(AdKind::Interstitial, AdEvent::FailedToLoad("second"));
    // Two ads have failed, but the second finds a box already open and adds none, so the text
    // stays that of the first.
    ASSERT_EQ(CountNamed("Msgbox"), 1);
    EXPECT_EQ(TextOf(controller->MsgBox.Get(), "ImgPanel/TxtMsg"), "first");

    // The retries keep failing every second: still one box.
    for (int i = 0; i < 150; ++i) {
        Frame();
        // Integer division makes the limit 1 for i from 0 to 59, 2 up to 119 and 3 from 120 on. A
        // load count above it means that a retry has gone out, and that load is failed too.
        if (CountCalls("Load Banner") > i / 60 + 1) {
            fake_->Fire(AdKind::Banner, AdEvent::FailedToLoad("again"));
        }
    }
    Frame(); // the controller takes in the last failure
    EXPECT_EQ(CountNamed("Msgbox"), 1);
    EXPECT_EQ(TextOf(controller->MsgBox.Get(), "ImgPanel/TxtMsg"), "first");

    // Closed by its OK button, the next failure may open a new one.
    PointerUp(Child(controller->MsgBox.Get(), "ImgPanel/ImgBtnOk"));
    Frame();
    EXPECT_EQ(CountNamed("Msgbox"), 0);
    // A different ad fails this time, which shows that the single box is shared by all three
    // kinds.
    Fire(AdKind::Rewarded, AdEvent::FailedToLoad("third"));
    ASSERT_EQ(CountNamed("Msgbox"), 1);
    EXPECT_EQ(TextOf(controller->MsgBox.Get(), "ImgPanel/TxtMsg"), "third");

    // Any successful load removes it.
    Fire(AdKind::Interstitial, AdEvent::Loaded());
    Frame();
    EXPECT_EQ(CountNamed("Msgbox"), 0);
    EXPECT_EQ(controller->MsgBox.Get(), nullptr);
}

TEST_F(AdsController, OfflineLoadingBoxStaysUntilAnyAdLoads) {
    // Together with the error type this selects the loading box, which has no button, so the
    // player cannot close it.
    engine::System::SetInternetReachable(false);
    AdMobControllerScript* controller = MakeController(ErrorType::IGNORE_AND_INTERNET_ERROR);
    controller->Init();
    Fire(AdKind::Rewarded, AdEvent::FailedToLoad(kLoadError));
    ASSERT_NE(controller->MsgBox.Get(), nullptr);
    // Five seconds, in which the rewarded load is requested again but gets no answer, so neither
    // time nor a retry alone may close the box.
    Frames(300);
    EXPECT_NE(controller->MsgBox.Get(), nullptr) << "nothing but a load removes the loading box";
    // The banner was not the ad that failed, yet its load is enough to remove the box.
    Fire(AdKind::Banner, AdEvent::Loaded());
    Frame();
    EXPECT_EQ(CountNamed("Msgbox"), 0);
}

// ---------------------------------------------------------------- listeners and the failed panel

TEST_F(AdsController, AdEventsReachTheSceneDataListeners) {
    AdMobControllerScript* controller = MakeController();
    int opening = 0, closed = 0, leaving = 0;
    controller->OnAdOpeningEvent.push_back([&] { ++opening; });
    controller->OnAdClosedEvent.push_back([&] { ++closed; });
    controller->OnAdLeavingApplicationEvent.push_back([&] { ++leaving; });
    controller->Init();
    // All three kinds report their opening to the same listeners, hence the count of 3.
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        Fire(kind, AdEvent::Opening());
    }
    Fire(AdKind::Banner, AdEvent::Closed());
    // Leaving the application is reported for the banner and the interstitial alike, which makes
    // 2.
    Fire(AdKind::Banner, AdEvent::LeavingApplication());
    Fire(AdKind::Interstitial, AdEvent::LeavingApplication());
    EXPECT_EQ(opening, 3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(leaving, 2);

    // The interstitial's close reloads it instead.
    Fire(AdKind::Interstitial, AdEvent::Closed());
    // Still 1 from the banner: the interstitial's close does not reach the closed listeners.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Logged(LogLevel::Debug, "OnInterstitalAdClosedEvent"));
    EXPECT_EQ(CountCalls("Load Interstitial"), 2);
}

TEST_F(AdsController, AdsFailedPanelOpensOnceClosesAndQuits) {
    AdMobControllerScript* controller = MakeController();
    controller->OnAdFailedPnl();
    // The second call must find the open panel and leave it alone, or two would lie on top of each
    // other.
    controller->OnAdFailedPnl();
    ASSERT_EQ(CountNamed("PnlAdsFailed"), 1);
    engine::GameObject* panel = world_->Find("PnlAdsFailed");
    EXPECT_EQ(panel->transform().Parent(), &canvas_->transform());
    EXPECT_EQ(TextOf(panel, "ImgPanel/TxtMessage"),
              Travane::LanguageScript::GetStr(Travane::LanguageScript::eDISPLAY_NO::ADS_FAILED));

    // Quitting only records a request, so the panel is still there afterwards and its close button
    // can be tried in the same test.
    PointerUp(Child(panel, "ImgPanel/BtnQuit"));
    EXPECT_TRUE(engine::System::QuitRequested());
    PointerUp(Child(panel, "ImgPanel/BtnClose"));
    Frame();
    EXPECT_EQ(CountNamed("PnlAdsFailed"), 0);
    // Init is never called here, so the fake's list has been empty from the start and any entry
    // would come from the panel.
    EXPECT_TRUE(fake_->Calls().empty()) << "closing the panel asks nothing of the SDK";
}

} // namespace
} // namespace ads_test
