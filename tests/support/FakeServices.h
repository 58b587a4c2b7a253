// Fakes of the platform services for tests: an ad SDK, an analytics service and a notification
// scheduler that record every call, installed with engine::Services::Set*().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Ads.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Notifications.h"

namespace test_support {

using engine::Ad;
using engine::AdEvent;
using engine::AdKind;
using engine::AdPosition;
using engine::AdRequestConfiguration;
using engine::AdService;
using engine::AdSize;
using engine::AnalyticsService;
using engine::BannerAd;
using engine::InterstitialAd;
using engine::LocalNotifications;
using engine::Notification;
using engine::NotificationChannel;
using engine::ProgressionEvent;
using engine::ProgressionStatus;
using engine::RewardedAd;

// A fake SDK for tests: records every call in order and delivers nothing by itself; the test fires
// each event by hand on the latest ad of a kind.
class FakeAds : public AdService {
public:
    FakeAds();
    // "Initialize", "SetRequestConfiguration childDirected=Unspecified", "CreateRewarded <unit>",
    // "Load Rewarded <unit> childDirected=false", "Show Interstitial <unit>", "Hide Banner <unit>", ...
    const std::vector<std::string>& Calls() const;
    void ClearCalls();
    std::shared_ptr<Ad> Latest(AdKind kind) const;
    // Delivers `event` to the latest ad of `kind`; returns false when there is none.
    bool Fire(AdKind kind, const AdEvent& event);
    // Runs the completion handler given to Initialize; false when Initialize was not called.
    bool CompleteInitialization();

    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const AdRequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerAd> CreateBanner(std::string unitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(std::string unitId) override;

private:
    class Recorder;
    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<Ad> latest_[3];
    std::function<void()> onInitialized_;
};

// Records events and Initialize calls; writes nothing.
class FakeAnalytics : public AnalyticsService {
public:
    void Initialize() override { ++initializeCount_; }
    void AddProgressionEvent(ProgressionStatus status, std::string_view name) override;
    const std::vector<ProgressionEvent>& Events() const override { return events_; }
    int InitializeCount() const { return initializeCount_; }
    void Clear() { events_.clear(); }

private:
    int initializeCount_ = 0;
    std::vector<ProgressionEvent> events_;
};

// Keeps the schedule in memory and records every call: "RegisterChannel <id>", "Schedule <title>",
// "CancelAllScheduled", "RemoveAllShown" (Tick is not recorded).
class FakeNotifications : public LocalNotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(Notification notification) override;
    void CancelAllScheduled() override;
    void RemoveAllShown() override;
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

} // namespace test_support
