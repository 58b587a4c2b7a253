// Ad objects, the simulated local ad SDK and the recording fake.
#include "engine/platform/Ads.h"

#include "engine/core/Log.h"

namespace engine {

// Ad objects hold the loaded, used and destroyed flags and hand each request to a shared
// AdBackend, which answers with events passed to Ad::Deliver; that updates the flags and then runs
// the owner's handler. LocalAds supplies its nested Sdk as the backend: it chooses the events from
// the Setup of the ad's kind and posts them, to run at once or to wait in a queue for Pump().
// Because an event may arrive inside the very call that caused it, the order in which flags are
// set around backend calls matters throughout.
std::string_view ToString(AdKind kind) {
    switch (kind) {
    case AdKind::Banner:
        return "Banner";
    case AdKind::Interstitial:
        return "Interstitial";
    case AdKind::Rewarded:
        return "Rewarded";
    }
    return "?";
}

std::string_view ToString(AdEvent::Type type) {
    switch (type) {
    case AdEvent::Type::Loaded:
        return "Loaded";
    case AdEvent::Type::FailedToLoad:
        return "FailedToLoad";
    case AdEvent::Type::Opening:
        return "Opening";
    case AdEvent::Type::Closed:
        return "Closed";
    case AdEvent::Type::FailedToShow:
        return "FailedToShow";
    case AdEvent::Type::EarnedReward:
        return "EarnedReward";
    case AdEvent::Type::LeavingApplication:
        return "LeavingApplication";
    }
    return "?";
}

namespace {

// The enumerators count from 0 in declaration order, so Rewarded gives 2, the last slot of
// Sdk::setups; a further kind needs a larger array.
size_t Index(AdKind kind) {
    return static_cast<size_t>(kind);
}

// A copy runs, so that a handler may replace or clear the handlers of its own ad.
template <class Handler, class... Args> void Run(const Handler& handler, const Args&... args) {
    // An unset handler tests false and is skipped; calling an empty std::function would throw.
    if (Handler copy = handler) {
        copy(args...);
    }
}
} // namespace

// ---- ad objects

Ad::Ad(AdKind kind, std::string unitId, std::shared_ptr<AdBackend> backend)
    : kind_(kind), unitId_(std::move(unitId)), backend_(std::move(backend)) {}

void Ad::Load(const AdRequest& request) {
    if (destroyed_) {
        log::Error("Ads: Load on a destroyed " + std::string(ToString(kind_)) + " ad (" + unitId_ + ")");
        return;
    }
    // Cleared before the backend call: with immediate delivery Loaded arrives inside it, and
    // clearing afterwards would wipe out that result.
    loaded_ = false;
    used_ = false;
    backend_->Load(*this, request);
}

void Ad::ShowAd() {
    if (destroyed_) {
        log::Error("Ads: Show on a destroyed " + std::string(ToString(kind_)) + " ad (" + unitId_ + ")");
        return;
    }
    // Sampled before the backend call, since delivery inside it can already change the flags.
    const bool ready = IsLoaded();
    backend_->Show(*this);
    // Marked only after the backend call, because Sdk::Show tests IsLoaded() itself. With queued
    // delivery Opening is still waiting here, so this flag is what makes a second Show() before
    // Pump() end in FailedToShow.
    if (ready && kind_ != AdKind::Banner) {
        used_ = true;
    }
}

void Ad::HideAd() {
    if (!destroyed_) {
        backend_->Hide(*this);
    }
}

void Ad::Destroy() {
    if (destroyed_) {
        return;
    }
    // Set before the backend is told, so an event it delivers from inside Destroy is already
    // dropped by Deliver.
    destroyed_ = true;
    backend_->Destroy(*this);
}

void Ad::Deliver(const AdEvent& event) {
    if (destroyed_) {
        return;
    }
    // Flags change before the handler runs, so a handler that asks IsLoaded() sees the new state,
    // and one that calls Load() does not have its fresh state overwritten here.
    switch (event.type) {
    case AdEvent::Type::Loaded:
        loaded_ = true;
        used_ = false;
        Run(events_.loaded);
        break;
    case AdEvent::Type::FailedToLoad:
        loaded_ = false;
        Run(events_.failedToLoad, event.message);
        break;
    case AdEvent::Type::Opening:
        // A banner is not used up by opening; IsVisible() builds on IsLoaded(), so marking it used
        // would make it count as gone from the screen.
        if (kind_ != AdKind::Banner) {
            used_ = true;
        }
        Run(events_.opening);
        break;
    case AdEvent::Type::Closed:
        Run(events_.closed);
        break;
    case AdEvent::Type::FailedToShow:
        used_ = true;
        Run(events_.failedToShow, event.message);
        break;
    case AdEvent::Type::EarnedReward:
        Run(events_.earnedReward, event.reward);
        break;
    case AdEvent::Type::LeavingApplication:
        Run(events_.leavingApplication);
        break;
    }
}

BannerAd::BannerAd(std::string unitId, AdSize size, AdPosition position, std::shared_ptr<AdBackend> backend)
    : Ad(AdKind::Banner, std::move(unitId), std::move(backend)), size_(size), position_(position) {}

void BannerAd::Show() {
    hidden_ = false;
    ShowAd();
}

void BannerAd::Hide() {
    // Recorded even while a load is pending: a banner hidden then stays invisible when Loaded
    // arrives, until Show() is called.
    hidden_ = true;
    HideAd();
}

InterstitialAd::InterstitialAd(std::string unitId, std::shared_ptr<AdBackend> backend)
    : Ad(AdKind::Interstitial, std::move(unitId), std::move(backend)) {}

RewardedAd::RewardedAd(std::string unitId, std::shared_ptr<AdBackend> backend)
    : Ad(AdKind::Rewarded, std::move(unitId), std::move(backend)) {}

// ---- the simulated SDK

class LocalAds::Sdk final : public AdBackend {
public:
    Delivery delivery;
    Setup setups[3];
    std::deque<std::function<void()>> queue;
    std::shared_ptr<Ad> shown; // the full-screen ad the user has not closed yet
    bool initialized = false;

    void Post(std::function<void()> step) {
        // Immediate steps nest: a handler that calls Load() gets its answer before the outer call
        // returns.
        if (delivery == Delivery::Immediate) {
            step();
        } else {
            queue.push_back(std::move(step));
        }
    }
    void Post(Ad& ad, AdEvent event) {
        // The captured shared_ptr keeps the ad alive until its event is delivered, even if the
        // owner drops it. It requires an ad already owned by a shared_ptr; shared_from_this()
        // throws otherwise.
        Post([ad = ad.shared_from_this(), event = std::move(event)] { ad->Deliver(event); });
    }

    void Load(Ad& ad, const AdRequest&) override {
        const Setup& setup = setups[Index(ad.Kind())];
        // The outcome is fixed when the load is requested; changing the Setup before Pump() does
        // not alter an event already queued.
        Post(ad, setup.loads ? AdEvent::Loaded() : AdEvent::FailedToLoad(setup.loadError));
    }

    void Show(Ad& ad) override {
        if (ad.Kind() == AdKind::Banner) {
            return; // a loaded banner is simply on screen
        }
        const Setup& setup = setups[Index(ad.Kind())];
        if (!ad.IsLoaded()) {
            Post(ad, AdEvent::FailedToShow("The ad is not ready."));
            return;
        }
        if (!setup.shows) {
            Post(ad, AdEvent::FailedToShow(setup.showError));
            return;
        }
        // The order of posts is the order the owner sees. With the default Setup and queued
        // delivery, a loaded rewarded ad leaves three pending events: Opening, EarnedReward,
        // Closed; an interstitial leaves two, without the reward.
        Post(ad, AdEvent::Opening());
        if (ad.Kind() == AdKind::Rewarded && setup.earns) {
            Post(ad, AdEvent::EarnedReward(setup.reward));
        }
        if (setup.closes) {
            Post(ad, AdEvent::Closed());
        } else {
            shown = ad.shared_from_this();
        }
    }

    void Hide(Ad&) override {}

    void Destroy(Ad& ad) override {
        // Destroying the open ad just forgets it: no Closed is posted, and a later CloseShownAd()
        // finds nothing.
        if (shown.get() == &ad) {
            shown.reset();
        }
    }
};

LocalAds::LocalAds(Delivery delivery) : sdk_(std::make_shared<Sdk>()) {
    sdk_->delivery = delivery;
}

LocalAds::~LocalAds() {
    sdk_->queue.clear();
    sdk_->shown.reset();
}

// Applies to later posts only. Steps already queued still wait for Pump(), so events posted after
// a switch to Immediate can run ahead of them.
void LocalAds::SetDelivery(Delivery delivery) {
    sdk_->delivery = delivery;
}
void LocalAds::SetSetup(AdKind kind, Setup setup) {
    sdk_->setups[Index(kind)] = std::move(setup);
}
const LocalAds::Setup& LocalAds::GetSetup(AdKind kind) const {
    return sdk_->setups[Index(kind)];
}

void LocalAds::CloseShownAd() {
    // Moving the pointer out empties the slot first, so AdShown() is already false when the closed
    // handler runs, and a repeated call posts nothing.
    if (auto ad = std::move(sdk_->shown)) {
        sdk_->Post(*ad, AdEvent::Closed());
    }
}

bool LocalAds::AdShown() const {
    return sdk_->shown != nullptr;
}
size_t LocalAds::PendingEvents() const {
    return sdk_->queue.size();
}

void LocalAds::SetiOSAppPauseOnBackground(bool) {}
void LocalAds::SetRequestConfiguration(const AdRequestConfiguration&) {}

void LocalAds::Initialize(std::function<void()> onComplete) {
    sdk_->initialized = true;
    // Initialized() turns true at once, while the callback follows the delivery mode; going
    // through Run lets it be empty.
    sdk_->Post([onComplete = std::move(onComplete)] { Run(onComplete); });
}

bool LocalAds::Initialized() const {
    return sdk_->initialized;
}

std::shared_ptr<BannerAd> LocalAds::CreateBanner(std::string unitId, AdSize size, AdPosition position) {
    // Creating ads with make_shared is what satisfies the shared_from_this() call in Post.
    return std::make_shared<BannerAd>(std::move(unitId), size, position, sdk_);
}

std::shared_ptr<InterstitialAd> LocalAds::CreateInterstitial(std::string unitId) {
    return std::make_shared<InterstitialAd>(std::move(unitId), sdk_);
}

std::shared_ptr<RewardedAd> LocalAds::CreateRewarded(std::string unitId) {
    return std::make_shared<RewardedAd>(std::move(unitId), sdk_);
}

void LocalAds::Pump() {
    if (sdk_->queue.empty()) {
        return; // the usual frame: nothing arrived, nothing to allocate
    }
    // Only what arrived before this call: a handler that loads again is answered next frame.
    std::deque<std::function<void()>> due;
    // Handlers push onto the emptied queue, not the one being walked, so the loop's iterators stay
    // valid.
    due.swap(sdk_->queue);
    for (auto& step : due) {
        step();
    }
}

} // namespace engine
