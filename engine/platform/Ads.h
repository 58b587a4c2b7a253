// Advertising SDK interface (banner, interstitial, rewarded) and its simulated local SDK.
//
// Contract. An AdService makes ad objects; each ad object is loaded, shown and destroyed through it,
// and reports what happens through the handlers set with Ad::SetEvents:
//   banner:       loaded, failedToLoad, opening, closed, leavingApplication
//   interstitial: loaded, failedToLoad, opening, closed, failedToShow, leavingApplication
//   rewarded:     loaded, failedToLoad, opening, failedToShow, closed, earnedReward
// Handlers run where the SDK delivers its events: a real SDK may call them from its own threads, so
// an owner keeps what its handlers touch thread-safe and moves the rest onto the main loop. The SDKs
// here deliver on the main thread: LocalAds queues events and delivers them in Pump(), which the
// frame loop calls once per frame (or, with Delivery::Immediate, inside the call that caused them);
// a test fake (tests/support) delivers on the thread that fires its events. An owner that goes away before
// its ads must ClearEvents() (or Destroy()) them, or give its handlers nothing that dies with it. A destroyed
// ad delivers nothing. A full-screen ad is used up once shown: IsLoaded() is false from Show() on. A banner
// is displayed once it has loaded, until Hide(); Show() displays it again. Ad objects keep their SDK alive,
// so an ad may outlive the service that made it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };
enum class ChildDirectedTreatment { Unspecified, Yes, No };

std::string_view ToString(AdKind kind);

// Settings given to the SDK once, before it is initialised.
struct AdRequestConfiguration {
    ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
};

// One load request; every load uses a fresh one.
struct AdRequest {
    bool tagForChildDirectedTreatment = false;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdEvent {
    enum class Type { Loaded, FailedToLoad, Opening, Closed, FailedToShow, EarnedReward, LeavingApplication };
    Type type;
    std::string message; // the SDK's error message for FailedToLoad and FailedToShow
    Reward reward;       // for EarnedReward

    static AdEvent Loaded() { return {Type::Loaded, {}, {}}; }
    static AdEvent FailedToLoad(std::string message) { return {Type::FailedToLoad, std::move(message), {}}; }
    static AdEvent Opening() { return {Type::Opening, {}, {}}; }
    static AdEvent Closed() { return {Type::Closed, {}, {}}; }
    static AdEvent FailedToShow(std::string message) { return {Type::FailedToShow, std::move(message), {}}; }
    static AdEvent EarnedReward(Reward reward) { return {Type::EarnedReward, {}, std::move(reward)}; }
    static AdEvent LeavingApplication() { return {Type::LeavingApplication, {}, {}}; }
};

std::string_view ToString(AdEvent::Type type);

struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void(const Reward& reward)> earnedReward;
    std::function<void()> leavingApplication;
};

class Ad;

// The SDK side of an ad object: what each service does when an ad is loaded, shown, hidden, destroyed.
class AdBackend {
public:
    virtual ~AdBackend() = default;
    virtual void Load(Ad& ad, const AdRequest& request) = 0;
    virtual void Show(Ad& ad) = 0;
    virtual void Hide(Ad& ad) = 0;
    virtual void Destroy(Ad& ad) = 0;
};

// An ad object. Made by an AdService (always owned by a shared_ptr).
class Ad : public std::enable_shared_from_this<Ad> {
public:
    Ad(AdKind kind, std::string unitId, std::shared_ptr<AdBackend> backend);
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    AdKind Kind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }

    void SetEvents(AdEvents events) { events_ = std::move(events); }
    void ClearEvents() { events_ = {}; }

    void Load(const AdRequest& request = {});
    bool IsLoaded() const { return loaded_ && !used_ && !destroyed_; }
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // Called by the SDK: updates the state the event implies, then runs the handler.
    void Deliver(const AdEvent& event);

protected:
    void ShowAd();
    void HideAd();

private:
    AdKind kind_;
    std::string unitId_;
    std::shared_ptr<AdBackend> backend_;
    AdEvents events_;
    bool loaded_ = false;
    bool used_ = false;
    bool destroyed_ = false;
};

class BannerAd final : public Ad {
public:
    BannerAd(std::string unitId, AdSize size, AdPosition position, std::shared_ptr<AdBackend> backend);
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    void Show();
    void Hide();
    // On screen: loaded, not hidden, not destroyed.
    bool IsVisible() const { return IsLoaded() && !hidden_; }

private:
    AdSize size_;
    AdPosition position_;
    bool hidden_ = false;
};

class InterstitialAd final : public Ad {
public:
    InterstitialAd(std::string unitId, std::shared_ptr<AdBackend> backend);
    void Show() { ShowAd(); }
};

class RewardedAd final : public Ad {
public:
    RewardedAd(std::string unitId, std::shared_ptr<AdBackend> backend);
    void Show() { ShowAd(); }
};

class AdService {
public:
    virtual ~AdService() = default;
    // iOS only: pause the app while a full-screen ad covers it; the desktop SDKs only take note.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const AdRequestConfiguration& configuration) = 0;
    // `onComplete` is delivered like an ad event.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerAd> CreateBanner(std::string unitId, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(std::string unitId) = 0;
    // Delivers the events that arrived since the last call; called once per frame.
    virtual void Pump() {}
};

// Simulated test ads. Each kind follows its Setup: loads succeed or fail, a shown ad opens or fails to
// show, a rewarded ad earns its reward or not, and the user closes the ad at once or only when
// CloseShownAd() is called. Events are queued for Pump() (as an SDK delivering from elsewhere) or,
// with Delivery::Immediate, run inside the call that caused them.
class LocalAds : public AdService {
public:
    enum class Delivery { Queued, Immediate };
    struct Setup {
        bool loads = true;
        std::string loadError = "No fill.";
        bool shows = true;
        std::string showError = "The ad failed to show.";
        bool earns = true;
        Reward reward{"Reward", 1};
        bool closes = true;
    };

    explicit LocalAds(Delivery delivery = Delivery::Queued);
    // Events not yet delivered are dropped, and so is the ad left open (queued events and the open
    // ad hold their ads, which hold the SDK: without this the three would keep each other alive).
    ~LocalAds() override;
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    void SetDelivery(Delivery delivery);
    void SetSetup(AdKind kind, Setup setup);
    const Setup& GetSetup(AdKind kind) const;
    // The user closes the full-screen ad left open by a Setup with `closes` false.
    void CloseShownAd();
    bool AdShown() const;
    size_t PendingEvents() const;

    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const AdRequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onComplete) override;
    bool Initialized() const;
    std::shared_ptr<BannerAd> CreateBanner(std::string unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(std::string unitId) override;
    void Pump() override;

private:
    class Sdk;
    std::shared_ptr<Sdk> sdk_;
};

} // namespace engine
