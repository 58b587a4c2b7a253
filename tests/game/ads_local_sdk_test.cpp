// The simulated ad SDK that play and the sim use: what each setup delivers, and when.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Ads.h"

namespace {

using engine::AdKind;
using engine::LocalAds;

// Every event an ad delivers, as "Loaded", "FailedToLoad:<message>", "EarnedReward:<type>", ...
struct Recorder {
    // Kept in order of delivery, so the tests check the sequence as well as the set of events.
    std::vector<std::string> events;

    // The handlers capture `this`: the recorder must stay at its address for as long as an ad can
    // still deliver to it.
    engine::AdEvents Handlers() {
        engine::AdEvents e;
        e.loaded = [this] { events.push_back("Loaded"); };
        e.failedToLoad = [this](const std::string& m) { events.push_back("FailedToLoad:" + m); };
        e.opening = [this] { events.push_back("Opening"); };
        e.closed = [this] { events.push_back("Closed"); };
        e.failedToShow = [this](const std::string& m) { events.push_back("FailedToShow:" + m); };
        e.earnedReward = [this](const engine::Reward& r) { events.push_back("EarnedReward:" + r.type); };
        e.leavingApplication = [this] { events.push_back("LeavingApplication"); };
        return e;
    }
    // Empties the list as it returns it, so each comparison covers just the events since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

// One setup and the events expected in each of three phases. A non-empty afterUserCloses also says
// that the ad must still be open after the show.
struct SetupCase {
    const char* name;
    LocalAds::Setup setup;
    Events afterLoad;
    Events afterShow;
    Events afterUserCloses; // CloseShownAd then Pump
};

// Starts from the default setup and changes what the case is about. Lambdas without captures
// convert to this plain function pointer.
LocalAds::Setup With(void (*change)(LocalAds::Setup&)) {
    LocalAds::Setup s;
    change(s);
    return s;
}

TEST(AdsLocalSdk, RewardedAdFollowsItsSetup) {
    const SetupCase cases[] = {
        {"default", {}, {"Loaded"}, {"Opening", "EarnedReward:Reward", "Closed"}, {}},
        {"load fails",
         With([](LocalAds::Setup& s) { s.loads = false; }),
         {"FailedToLoad:No fill."},
         {"FailedToShow:The ad is not ready."},
         {}},
        {"show fails",
         With([](LocalAds::Setup& s) { s.shows = false; }),
         {"Loaded"},
         {"FailedToShow:The ad failed to show."},
         {}},
        {"closed early",
         With([](LocalAds::Setup& s) { s.earns = false; }),
         {"Loaded"},
         {"Opening", "Closed"},
         {}},
        {"left open",
         With([](LocalAds::Setup& s) { s.closes = false; }),
         {"Loaded"},
         {"Opening", "EarnedReward:Reward"},
         {"Closed"}},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh SDK for each case, so no setup, open ad or queued event carries over to the
        // next.
        LocalAds sdk(LocalAds::Delivery::Queued);
        sdk.SetSetup(AdKind::Rewarded, c.setup);
        Recorder rec;
        auto ad = sdk.CreateRewarded("unit");
        ad->SetEvents(rec.Handlers());
        ad->Load();
        EXPECT_TRUE(rec.events.empty()) << "queued events wait for Pump";
        sdk.Pump();
        EXPECT_EQ(rec.Take(), c.afterLoad);
        ad->Show();
        // Holds before the Pump, so showing uses the ad up at once and not when its events arrive.
        // In the "load fails" case it was never loaded.
        EXPECT_FALSE(ad->IsLoaded()) << "a full-screen ad is used up once shown";
        sdk.Pump();
        EXPECT_EQ(rec.Take(), c.afterShow);
        // True for "left open" alone, the one case that expects a later "Closed".
        EXPECT_EQ(sdk.AdShown(), !c.afterUserCloses.empty());
        // Runs in all five cases; where nothing is open it must raise no event.
        sdk.CloseShownAd();
        sdk.Pump();
        EXPECT_EQ(rec.Take(), c.afterUserCloses);
    }
}

TEST(AdsLocalSdk, InterstitialEarnsNothingAndBannerShowsWithoutEvents) {
    // With immediate delivery the events are recorded inside Load and Show, so this test needs no
    // Pump.
    LocalAds sdk(LocalAds::Delivery::Immediate);
    Recorder inter, banner;
    auto i = sdk.CreateInterstitial("i");
    i->SetEvents(inter.Handlers());
    i->Load();
    i->Show();
    EXPECT_EQ(inter.Take(), (Events{"Loaded", "Opening", "Closed"}));

    auto b = sdk.CreateBanner("b", engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    b->SetEvents(banner.Handlers());
    b->Load();
    // Loading alone makes the banner visible. Hide and Show then just switch visibility, which is
    // why "Loaded" is still the single event at the end.
    EXPECT_TRUE(b->IsVisible());
    b->Hide();
    EXPECT_FALSE(b->IsVisible());
    b->Show();
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(banner.Take(), (Events{"Loaded"}));
}

TEST(AdsLocalSdk, EventsRaisedDuringPumpWaitForTheNextOne) {
    LocalAds sdk(LocalAds::Delivery::Queued);
    Recorder rec;
    auto ad = sdk.CreateRewarded("r");
    engine::AdEvents handlers = rec.Handlers();
    // Replaces the recorder's own close handler, so it has to record "Closed" itself to keep the
    // sequence complete.
    handlers.closed = [&] {
        rec.events.push_back("Closed");
        ad->Load(); // a reload from the close handler
    };
    ad->SetEvents(handlers);
    ad->Load();
    sdk.Pump();
    ad->Show();
    sdk.Pump();
    EXPECT_EQ(rec.Take(), (Events{"Loaded", "Opening", "EarnedReward:Reward", "Closed"}));
    // The one pending event is the "Loaded" of the reload. If Pump ran until its queue was empty,
    // this event would have come out in the same call, and a handler that always reloads could
    // keep it going without end.
    EXPECT_EQ(sdk.PendingEvents(), 1u);
    sdk.Pump();
    EXPECT_EQ(rec.Take(), (Events{"Loaded"}));
}

TEST(AdsLocalSdk, DestroyedAdDeliversNothingStillQueued) {
    LocalAds sdk(LocalAds::Delivery::Queued);
    Recorder rec;
    auto ad = sdk.CreateInterstitial("i");
    ad->SetEvents(rec.Handlers());
    ad->Load();
    // Destroy comes after Load has queued its answer and before Pump delivers it. The ad object
    // itself remains, so IsLoaded can still be asked below.
    ad->Destroy();
    sdk.Pump();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(ad->IsLoaded());
}

TEST(AdsLocalSdk, InitialisationCompletesAtTheNextPump) {
    LocalAds sdk(LocalAds::Delivery::Queued);
    bool complete = false;
    sdk.Initialize([&] { complete = true; });
    // The state changes inside Initialize; just the callback waits for Pump.
    EXPECT_TRUE(sdk.Initialized());
    EXPECT_FALSE(complete);
    sdk.Pump();
    EXPECT_TRUE(complete);
}

} // namespace
