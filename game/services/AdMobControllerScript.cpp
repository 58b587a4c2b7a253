// The ad controller: SDK set-up, the three ads, retries, error boxes and the reward hand-shake.
#include "game/services/AdMobControllerScript.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/platform/System.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"
#include "game/ui/MsgboxScript.h"

namespace Travane {

// Loads and shows the banner, interstitial and rewarded ads and reports a reward through a flag in
// GlobalDataScript. SDK handlers never touch the controller directly: they post steps to a shared
// Inbox, and Update runs those on the main loop. Init starts the SDK and requests all three ads.
// From then on a failed load schedules its own retry, and closing an interstitial or rewarded ad
// requests the next one. Failures may put up a message box, one at a time, which any successful
// load takes down.
AdMobControllerScript* AdMobControllerScript::Find(engine::World& world) {
    engine::GameObject* object = world.Find(catalogue::kAdObjectName);
    return object != nullptr ? object->GetComponent<AdMobControllerScript>() : nullptr;
}

// Goes by name alone, without asking for the component, and leaves out destroyed objects that the
// list may still hold. Find returns one object, so this is the way to notice a second one.
int AdMobControllerScript::CountObjects(const engine::World& world) {
    int count = 0;
    for (const engine::GameObject* o : world.AllObjects()) {
        count += (!o->IsDestroyed() && o->Name() == catalogue::kAdObjectName) ? 1 : 0;
    }
    return count;
}

namespace {

constexpr float kRetryDelaySeconds = 1.0f;
constexpr const char* kCanvasName = "Canvas";
constexpr const char* kAdsFailedPanelName = "PnlAdsFailed";

// "1", "0.5", "12.25": the shortest text that reads back as the same number.
// (Fewest digits first; std::to_chars for doubles is missing from some standard libraries, the
// browser build's among them.)
std::string DecimalText(double value) {
    char buffer[400];
    int digits = 1;
    // Leaves digits at 17 when no shorter form reads back; 17 significant digits are enough to
    // identify any finite double.
    for (; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    // At least the integer part's digits, so that 100 reads "100" rather than "1e+02".
    const double magnitude = std::fabs(value);
    // 1250 reads back from three digits as "1.25e+03"; its four integer digits raise the
    // precision, giving "1250". For 12.25 the four digits found above already exceed the two of
    // the integer part. Below 1 the logarithm would not give a usable count, so one digit is
    // taken.
    const int integerDigits = magnitude >= 1 ? static_cast<int>(std::log10(magnitude)) + 1 : 1;
    std::snprintf(buffer, sizeof buffer, "%.*g", std::max(digits, std::min(integerDigits, 17)), value);
    return buffer;
}

} // namespace

// What the SDK's handlers share with the main loop. Handlers may run on any thread: they write the
// two flags and post the rest of their work, which Update runs on the main loop. The game state is
// main-thread only, so a reward earned elsewhere is carried over by `rewardDue` until Update.
struct AdMobControllerScript::Inbox {
    using Step = std::function<void(AdMobControllerScript&)>;

    // True while a rewarded show is under way, which makes ShowRewardedAd ignore further calls.
    // The show's events clear it, on whatever thread they arrive.
    std::atomic<bool> rewardShowFlg{false};
    // A flag, not a counter: several rewards earned before the next Update arrive as one.
    std::atomic<bool> rewardDue{false};
    std::atomic<bool> grantsOnFailedShow{true};
    // Whichever thread builds the Inbox is taken for the main one, so a controller has to be
    // constructed on the main loop's thread.
    std::thread::id mainThread = std::this_thread::get_id();

    std::mutex mutex;
    std::vector<Step> steps;
    // Handlers share ownership of the Inbox and can outlive the controller. Once this is set their
    // posts are dropped, so no step is kept for a controller that is gone.
    bool closed = false;

    void Post(Step step) {
        std::lock_guard lock(mutex);
        if (!closed) {
            steps.push_back(std::move(step));
        }
    }
    // Moves the list out under the lock and lets the caller run it unlocked. A step that makes the
    // SDK call a handler at once can therefore post without a deadlock; what it posts runs at the
    // next drain.
    std::vector<Step> TakeSteps() {
        std::lock_guard lock(mutex);
        return std::exchange(steps, {});
    }
    // Runs from OnDestroy and again from the destructor; the second call changes nothing.
    void Close() {
        std::lock_guard lock(mutex);
        closed = true;
        steps.clear();
    }

    void GrantReward() {
        // On the main thread the game's flag is set immediately, so a script polling later in the
        // same frame already sees it. From elsewhere it waits for TransferReward.
        if (std::this_thread::get_id() == mainThread) {
            GlobalDataScript::SetRewardFlg(true);
        } else {
            rewardDue = true;
        }
    }
    void TransferReward() {
        // Reads and clears in one atomic step, so a reward that arrives at this moment is either
        // taken now or left for the next Update, not overwritten.
        if (rewardDue.exchange(false)) {
            GlobalDataScript::SetRewardFlg(true);
        }
    }
};

// The Inbox is shared rather than owned outright because each SDK handler keeps its own reference
// to it.
AdMobControllerScript::AdMobControllerScript() : _inbox(std::make_shared<Inbox>()) {}

// A copy is a fresh controller with the same settings: ads, box and SDK state stay with the original.
AdMobControllerScript::AdMobControllerScript(const AdMobControllerScript& other)
    : engine::Behaviour(other), ErrorType(other.ErrorType), OnAdOpeningEvent(other.OnAdOpeningEvent),
      OnAdClosedEvent(other.OnAdClosedEvent), OnAdLeavingApplicationEvent(other.OnAdLeavingApplicationEvent),
      Loading(other.Loading), AdUnitId_Banner_Android(other.AdUnitId_Banner_Android),
      AdUnitId_Banner_iOS(other.AdUnitId_Banner_iOS), AdUnitId_Inst_Android(other.AdUnitId_Inst_Android),
      AdUnitId_Inst_iOS(other.AdUnitId_Inst_iOS), AdUnitId_Reward_Android(other.AdUnitId_Reward_Android),
      AdUnitId_Reward_iOS(other.AdUnitId_Reward_iOS), _debugSkip(other._debugSkip),
      _inbox(std::make_shared<Inbox>()) {}

AdMobControllerScript::~AdMobControllerScript() {
    // Also covers a controller that goes away without OnDestroy having run.
    _inbox->Close();
}

bool AdMobControllerScript::RewardShowFlg() const {
    return _inbox->rewardShowFlg;
}

// ---------------------------------------------------------------- lifecycle

// The public operations without arguments, for scene data to call by name (Init above all: no game
// code calls it).
void AdMobControllerScript::Awake() {
    RegisterMethod("Init", [this] { Init(); });
    RegisterMethod("RequestBannerAd", [this] { RequestBannerAd(); });
    RegisterMethod("HideBannerAd", [this] { HideBannerAd(); });
    RegisterMethod("DestroyBannerAd", [this] { DestroyBannerAd(); });
    RegisterMethod("RequestAndLoadInterstitialAd", [this] { RequestAndLoadInterstitialAd(); });
    RegisterMethod("ShowInterstitialAd", [this] { ShowInterstitialAd(); });
    RegisterMethod("DestroyInterstitialAd", [this] { DestroyInterstitialAd(); });
    RegisterMethod("RequestAndLoadRewardedAd", [this] { RequestAndLoadRewardedAd(); });
    RegisterMethod("ShowRewardedAd", [this] { ShowRewardedAd(); });
    RegisterMethod("OnAdFailedPnl", [this] { OnAdFailedPnl(); });
}

void AdMobControllerScript::Start() {
    if (!_initFlg) {
        gameObject().world().DontDestroyOnLoad(&gameObject());
    }
}

void AdMobControllerScript::Update() {
    DrainSdkEvents();
}

void AdMobControllerScript::DrainSdkEvents() {
    // The reward is carried over before the steps run, so a step or listener belonging to the same
    // event finds the game's flag already set.
    _inbox->TransferReward();
    for (auto& step : _inbox->TakeSteps()) {
        step(*this);
    }
}

void AdMobControllerScript::OnDestroy() {
    // Closed before the ads are destroyed, so events raised by their destruction post nothing.
    _inbox->Close();
    DestroyAd(bannerView.get(), "DestroyBanner");
    DestroyAd(interstitialAd.get(), "DestroyInterstitial");
}

// ---------------------------------------------------------------- set-up

void AdMobControllerScript::Init() {
    // Later calls do nothing, which keeps a repeated Init from starting the SDK twice and
    // replacing ads that are already loaded.
    if (_initFlg) {
        return;
    }
    // The first Init clears the debug skip, so a value set earlier is lost; it has to be set after
    // Init.
    _debugSkip = false;

    engine::AdService& sdk = engine::Services::Ads();
    sdk.SetiOSAppPauseOnBackground(true);
    sdk.SetRequestConfiguration({engine::ChildDirectedTreatment::Unspecified});
    Count("Initialize");
    sdk.Initialize([inbox = _inbox] {
        inbox->Post([](AdMobControllerScript& self) { self.HandleInitCompleteAction(); });
    });

    // The requests do not wait for the initialisation callback, which does nothing but log.
    RequestBannerAd();
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    _initFlg = true;
}

void AdMobControllerScript::HandleInitCompleteAction() {
    engine::log::Debug("AdMob Initialization complete");
}

engine::AdRequest AdMobControllerScript::CreateAdRequest() const {
    engine::AdRequest request;
    request.tagForChildDirectedTreatment = false;
    return request;
}

// Destroys an ad that exists and is not destroyed yet; the SDK hears of it once.
void AdMobControllerScript::DestroyAd(engine::Ad* ad, const char* request) {
    if (ad != nullptr && !ad->IsDestroyed()) {
        ad->Destroy();
        Count(request);
    }
}

void AdMobControllerScript::Raise(const EventListeners& listeners) {
    // A listener may change the list while it runs, so the calls go through a copy.
    const EventListeners copy = listeners; // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& listener : copy) {
        if (listener) {
            listener();
        }
    }
}

// ---------------------------------------------------------------- banner

void AdMobControllerScript::RequestBannerAd() {
    engine::log::Debug("Requesting Banner Ad");
    // Retries come through here too, so the banner that failed is destroyed before its pointer is
    // replaced.
    DestroyAd(bannerView.get(), "DestroyBanner");
    bannerView = engine::Services::Ads().CreateBanner(AdUnitId_Banner_Android, engine::AdSize::SmartBanner,
                                                      engine::AdPosition::Bottom);

    using Self = AdMobControllerScript;
    engine::AdEvents events;
    // Handlers capture the Inbox and not the controller, since the SDK may call them on another
    // thread or after the controller is gone. The controller is handed to the step only when the
    // main loop runs it.
    events.loaded = [inbox = _inbox] { inbox->Post([](Self& self) { self.BannerOnAdLoadedEvent(); }); };
    // The message is copied into the step, because the step runs after this call has returned and
    // the reference may no longer hold.
    events.failedToLoad = [inbox = _inbox](const std::string& message) {
        inbox->Post([message](Self& self) { self.BannerOnAdFailedToLoadEvent(message); });
    };
    events.opening = [inbox = _inbox] { inbox->Post([](Self& self) { Raise(self.OnAdOpeningEvent); }); };
    events.closed = [inbox = _inbox] { inbox->Post([](Self& self) { Raise(self.OnAdClosedEvent); }); };
    events.leavingApplication = [inbox = _inbox] {
        inbox->Post([](Self& self) { Raise(self.OnAdLeavingApplicationEvent); });
    };
    // The handlers are attached before Load, so a result that arrives at once is not missed.
    bannerView->SetEvents(std::move(events));

    Count("LoadBanner");
    bannerView->Load(CreateAdRequest());
}

// The banner object is kept, unlike in DestroyBannerAd; a later RequestBannerAd destroys it and
// builds a new one.
void AdMobControllerScript::HideBannerAd() {
    if (bannerView) {
        bannerView->Hide();
        Count("HideBanner");
    }
}

void AdMobControllerScript::DestroyBannerAd() {
    DestroyAd(bannerView.get(), "DestroyBanner");
}

// The box is shared by the three ads, so a loaded banner also takes down a box that a failed
// interstitial or rewarded load put up.
void AdMobControllerScript::BannerOnAdLoadedEvent() {
    DestryMsgBox();
}

void AdMobControllerScript::BannerOnAdFailedToLoadEvent(const std::string& message) {
    ReportFailedLoad("BannerOnAdFailedToLoadEvent", message, &AdMobControllerScript::RequestBannerAd);
}

// ---------------------------------------------------------------- interstitial

void AdMobControllerScript::RequestAndLoadInterstitialAd() {
    engine::log::Debug("Requesting Interstitial Ad.");
    // Called again after a close or a failed load, so the used or failed ad is destroyed here
    // before the next one replaces it.
    DestroyAd(interstitialAd.get(), "DestroyInterstitial");
    interstitialAd = engine::Services::Ads().CreateInterstitial(AdUnitId_Inst_Android);

    using Self = AdMobControllerScript;
    engine::AdEvents events;
    events.loaded = [inbox = _inbox] { inbox->Post([](Self& self) { self.InterstitialOnAdLoadedEvent(); }); };
    events.failedToLoad = [inbox = _inbox](const std::string& message) {
        inbox->Post([message](Self& self) { self.InterstitialOnAdFailedToLoadEvent(message); });
    };
    events.opening = [inbox = _inbox] { inbox->Post([](Self& self) { Raise(self.OnAdOpeningEvent); }); };
    events.closed = [inbox = _inbox] { inbox->Post([](Self& self) { self.OnInterstitalAdClosedEvent(); }); };
    events.leavingApplication = [inbox = _inbox] {
        inbox->Post([](Self& self) { Raise(self.OnAdLeavingApplicationEvent); });
    };
    interstitialAd->SetEvents(std::move(events));

    Count("LoadInterstitial");
    interstitialAd->Load(CreateAdRequest());
}

void AdMobControllerScript::ShowInterstitialAd() {
    // The skip shows nothing and raises no opening or closing event, so game flow must not depend
    // on one arriving.
    if (_debugSkip) {
        engine::log::Debug("ShowInterstitialAd : debug skip");
        return;
    }
    if (interstitialAd && interstitialAd->IsLoaded()) {
        Count("ShowInterstitial");
        interstitialAd->Show();
        return;
    }
    engine::log::Error("ShowInterstitialAd : not loaded");
    // A missing ad raises a box only under ALL_ERROR. No new request is made here, as a failed
    // load has already scheduled its retry.
    if (ErrorType == ADMOB_ERROR_TYPE::ALL_ERROR) {
        ShowErrorOkMsg("ShowInterstitialAd : not loaded", "OK");
    }
}

void AdMobControllerScript::DestroyInterstitialAd() {
    DestroyAd(interstitialAd.get(), "DestroyInterstitial");
}

void AdMobControllerScript::InterstitialOnAdLoadedEvent() {
    DestryMsgBox();
}

void AdMobControllerScript::InterstitialOnAdFailedToLoadEvent(const std::string& message) {
    ReportFailedLoad("InterstitialOnAdFailedToLoadEvent", message,
                     &AdMobControllerScript::RequestAndLoadInterstitialAd);
}

// Only requests the next ad, so that it can load while play goes on. The OnAdClosedEvent listeners
// are called for the banner, not for this ad.
void AdMobControllerScript::OnInterstitalAdClosedEvent() {
    engine::log::Debug("OnInterstitalAdClosedEvent");
    RequestAndLoadInterstitialAd();
}

// ---------------------------------------------------------------- rewarded

void AdMobControllerScript::RequestAndLoadRewardedAd() {
    engine::log::Debug("Requesting Rewarded Ad.");
    // The previous ad is dropped, not destroyed: a reward it still reports is granted.
    rewardedAd = engine::Services::Ads().CreateRewarded(AdUnitId_Reward_Android);

    using Self = AdMobControllerScript;
    engine::AdEvents events;
    events.loaded = [inbox = _inbox] { inbox->Post([](Self& self) { self.RewardOnAdLoadedEvent(); }); };
    events.failedToLoad = [inbox = _inbox](const std::string& message) {
        inbox->Post([message](Self& self) { self.RewardOnAdFailedToLoadEvent(message); });
    };
    events.opening = [inbox = _inbox] { inbox->Post([](Self& self) { Raise(self.OnAdOpeningEvent); }); };
    // The reward is marked before the show flag is cleared, so code that sees the show has ended
    // finds the reward set, or waiting in the Inbox for the next Update. Both happen here, without
    // waiting for the posted step, which handles the log and the box.
    events.failedToShow = [inbox = _inbox](const std::string& message) {
        if (inbox->grantsOnFailedShow) {
            inbox->GrantReward();
        }
        inbox->rewardShowFlg = false;
        inbox->Post([message](Self& self) { self.RewardOnAdFailedToShowEvent(message); });
    };
    // Closing grants nothing by itself. The reward event may come before or after it, since each
    // of them clears the show flag and neither depends on the other.
    events.closed = [inbox = _inbox] {
        inbox->rewardShowFlg = false;
        inbox->Post([](Self& self) { self.OnRewardedAdClosedEvent(); });
    };
    events.earnedReward = [inbox = _inbox](const engine::Reward& reward) {
        inbox->GrantReward();
        inbox->rewardShowFlg = false;
        inbox->Post([reward](Self& self) { self.OnUserEarnedRewardEvent(reward); });
    };
    rewardedAd->SetEvents(std::move(events));

    Count("LoadRewarded");
    rewardedAd->Load(CreateAdRequest());
}

// The outcome reaches the caller only through the reward flag in GlobalDataScript, which may
// already be set when this returns: the debug skip grants at once, and so does a missing ad under
// a policy that grants on errors. A call during a running show is dropped.
void AdMobControllerScript::ShowRewardedAd() {
    if (_inbox->rewardShowFlg) {
        return;
    }
    _inbox->rewardShowFlg = true;

    if (_debugSkip) {
        GlobalDataScript::SetRewardFlg(true);
        _inbox->rewardShowFlg = false;
        engine::log::Debug("ShowRewardedAd : debug skip");
        return;
    }
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // The policy the show's failure handler applies, read where that handler may run.
        _inbox->grantsOnFailedShow = ErrorGrantsReward();
        Count("ShowRewarded");
        // rewardShowFlg stays true on this path; the ad's closed, failed or earned event clears
        // it.
        rewardedAd->Show();
        return;
    }
    engine::log::Error("ShowRewardedAd: no loaded");
    // With no ad to show, the player gets either the reward or a message, never both. Both
    // branches clear the show flag, since no SDK event will follow to do it and later calls would
    // be ignored.
    if (ErrorGrantsReward()) {
        GlobalDataScript::SetRewardFlg(true);
        _inbox->rewardShowFlg = false;
    } else {
        _inbox->rewardShowFlg = false;
        ShowErrorOkMsg("ShowRewardedAd: no loaded", "OK");
    }
}

void AdMobControllerScript::RewardOnAdLoadedEvent() {
    DestryMsgBox();
}

void AdMobControllerScript::RewardOnAdFailedToLoadEvent(const std::string& message) {
    ReportFailedLoad("RewardOnAdFailedToLoadEvent", message,
                     &AdMobControllerScript::RequestAndLoadRewardedAd);
}

// The flags were written where the event arrived; this is the main-loop part.
void AdMobControllerScript::RewardOnAdFailedToShowEvent(const std::string& message) {
    engine::log::Error("RewardOnAdFailedToShowEvent: " + message);
    // When errors grant the reward the handler has already marked it, so the player is not shown
    // an error as well.
    if (!ErrorGrantsReward()) {
        ShowErrorOkMsg(message, "OK");
    }
}

void AdMobControllerScript::OnRewardedAdClosedEvent() {
    engine::log::Debug("OnRewardedAdClosedEvent");
    // Until the new ad has loaded, ShowRewardedAd takes its not-loaded path.
    RequestAndLoadRewardedAd();
}

// Only logs: the handler has already granted the reward, and the amount and type have no influence
// on it.
void AdMobControllerScript::OnUserEarnedRewardEvent(const engine::Reward& reward) {
    engine::log::Debug("OnUserEarnedRewardEvent: amount=" + DecimalText(reward.amount) +
                       ", type=" + reward.type);
}

// ---------------------------------------------------------------- failures and message boxes

void AdMobControllerScript::ReportFailedLoad(const char* handler, const std::string& message,
                                             void (AdMobControllerScript::*retry)()) {
    engine::log::Error(std::string(handler) + ": " + message);
    // Every failure schedules its own retry: a load that keeps failing is tried about once a second.
    Invoke(handler, kRetryDelaySeconds, [this, retry] { (this->*retry)(); });
    // The error type governs only the box. Under IGNORE the failure has still been logged and the
    // retry scheduled above.
    if (ErrorType == ADMOB_ERROR_TYPE::IGNORE) {
        return;
    }
    // With a connection the player sees the SDK's message and an OK button. Without one the
    // loading message appears, which gets no button handler here and goes away when some ad loads.
    if (engine::System::InternetReachable()) {
        ShowErrorOkMsg(message, "OK");
    } else {
        ShowErrorMsg();
    }
}

// Builds the box and remembers it, or logs and returns null when there is no template or it builds
// nothing. A missing canvas is only logged: the box is still returned, without a parent.
engine::GameObject* AdMobControllerScript::CreateMsgBox() {
    if (!Loading) {
        engine::log::Error("AdMobControllerScript: no message box template (Loading) is set");
        return nullptr;
    }
    engine::World& world = gameObject().world();
    engine::GameObject* box = world.Instantiate(Loading);
    if (box == nullptr) {
        engine::log::Error("AdMobControllerScript: the message box template built nothing");
        return nullptr;
    }
    if (engine::GameObject* canvas = world.Find(kCanvasName)) {
        box->transform().SetParent(&canvas->transform(), false);
    } else {
        engine::log::Error("AdMobControllerScript: no \"Canvas\" in the scene for the message box");
    }
    // Stored before the caller looks for the MsgboxScript, so a box without one still counts as
    // the current box and DestryMsgBox can remove it.
    MsgBox = box;
    return box;
}

MsgboxScript* AdMobControllerScript::BoxScript(engine::GameObject& box) {
    auto* msgbox = box.GetComponent<MsgboxScript>();
    if (msgbox == nullptr) {
        engine::log::Error("AdMobControllerScript: the message box template has no MsgboxScript");
    }
    return msgbox;
}

void AdMobControllerScript::ShowErrorMsg() {
    // The first message stays and later ones are dropped. With loads retried about once a second,
    // boxes would otherwise pile up.
    if (MsgBox) {
        return;
    }
    engine::GameObject* box = CreateMsgBox();
    if (box == nullptr) {
        return;
    }
    if (auto* msgbox = BoxScript(*box)) {
        msgbox->MsgOnlyInit(LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::LOADING_MESSAGE));
    }
}

void AdMobControllerScript::ShowErrorOkMsg(const std::string& msg, const std::string& btnText) {
    if (MsgBox) {
        return;
    }
    engine::GameObject* box = CreateMsgBox();
    if (box == nullptr) {
        return;
    }
    auto* msgbox = BoxScript(*box);
    if (msgbox == nullptr) {
        return;
    }
    msgbox->MsgOkInit(msg, btnText);
    if (engine::GameObject* ok = msgbox->ImgBtnOk.Get()) {
        // A trigger that the template already carries is reused, so its other entries stay in
        // place beside this one.
        auto* trigger = ok->GetComponent<engine::EventTrigger>();
        if (trigger == nullptr) {
            trigger = ok->AddComponent<engine::EventTrigger>();
        }
        // The button belongs to the box under the canvas and may outlast the controller. The
        // handle then tests false and the tap does nothing, where a captured pointer would dangle.
        engine::Handle<AdMobControllerScript> self(this);
        trigger->AddEntry(engine::EventTriggerType::PointerUp, "AdMobControllerScript.DestryMsgBox",
                          [self](const engine::PointerEventData&) {
                              if (self) {
                                  self->DestryMsgBox();
                              }
                          });
    }
}

void AdMobControllerScript::DestryMsgBox() {
    if (MsgBox) {
        gameObject().world().Destroy(MsgBox.Get());
        // Cleared right away, so the next message can build a new box whenever the old object
        // actually disappears.
        MsgBox.Reset();
    }
}

// ---------------------------------------------------------------- the ads-failed panel

void AdMobControllerScript::OnAdFailedPnl() {
    engine::World& world = gameObject().world();
    // Searched by name instead of through a stored handle, so a panel put up by another controller
    // is found as well.
    if (world.Find(kAdsFailedPanelName) != nullptr) {
        return;
    }
    engine::GameObject* panel = world.Instantiate(GlobalDataScript::RESOURCE_PREFAB_ADS_FAILED);
    if (panel == nullptr) {
        engine::log::Error(std::string("AdMobControllerScript: no template at ") +
                           GlobalDataScript::RESOURCE_PREFAB_ADS_FAILED);
        return;
    }
    // The name is what tells a second request that the panel is already up.
    panel->SetName(kAdsFailedPanelName);
    if (engine::GameObject* canvas = world.Find(kCanvasName)) {
        panel->transform().SetParent(&canvas->transform(), false);
    }
    if (auto* text = panel->GetComponentInChildren<engine::Text>(true)) {
        text->SetText(LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::ADS_FAILED));
    }
}

} // namespace Travane
