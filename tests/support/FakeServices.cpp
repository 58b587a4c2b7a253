// The recording fakes of the platform services.
#include "tests/support/FakeServices.h"

#include "engine/platform/System.h"

namespace test_support {

using engine::AdBackend;
using engine::AdRequest;
using engine::System;
using engine::ToString;

namespace {

// Turns an ad kind into a slot of `latest_`, so the value of `kind` must be 0, 1 or 2: the array
// has three slots and nothing here checks the range.
size_t Index(AdKind kind) {
    return static_cast<size_t>(kind);
}

// There is no default case; a value outside the three enumerators falls through to "?", so a
// recorded line still gets some text.
std::string_view ToString(engine::ChildDirectedTreatment tag) {
    switch (tag) {
    case engine::ChildDirectedTreatment::Unspecified:
        return "Unspecified";
    case engine::ChildDirectedTreatment::Yes:
        return "Yes";
    case engine::ChildDirectedTreatment::No:
        return "No";
    }
    return "?";
}

} // namespace

// The backend passed to each ad that FakeAds creates. The service writes its own calls into the
// same `calls` list, so a test sees service calls and ad calls in one common order.
class FakeAds::Recorder final : public AdBackend {
public:
    std::vector<std::string> calls;

    // Builds "<what> <kind> <unit>" and adds `extra` after a space only when there is one: Show on
    // a rewarded ad with unit "u1" gives "Show Rewarded u1", with no trailing space.
    void Record(std::string_view what, const Ad& ad, std::string_view extra = {}) {
        std::string line = std::string(what) + " " + std::string(ToString(ad.Kind())) + " " + ad.UnitId();
        if (!extra.empty()) {
            line += " " + std::string(extra);
        }
        calls.push_back(std::move(line));
    }
    // Only records; no loaded or failed event follows until the test sends one through Fire.
    void Load(Ad& ad, const AdRequest& request) override {
        Record("Load", ad,
               request.tagForChildDirectedTreatment ? "childDirected=true" : "childDirected=false");
    }
    void Show(Ad& ad) override { Record("Show", ad); }
    void Hide(Ad& ad) override { Record("Hide", ad); }
    void Destroy(Ad& ad) override { Record("Destroy", ad); }
};

FakeAds::FakeAds() : recorder_(std::make_shared<Recorder>()) {}

const std::vector<std::string>& FakeAds::Calls() const {
    return recorder_->calls;
}
void FakeAds::ClearCalls() {
    recorder_->calls.clear();
}
// Null until an ad of that kind has been created.
std::shared_ptr<Ad> FakeAds::Latest(AdKind kind) const {
    return latest_[Index(kind)];
}

bool FakeAds::Fire(AdKind kind, const AdEvent& event) {
    // The local shared_ptr keeps the ad alive during Deliver, even if a handler creates another ad
    // of the same kind and so replaces the slot.
    const std::shared_ptr<Ad> ad = latest_[Index(kind)];
    if (!ad) {
        return false;
    }
    ad->Deliver(event);
    return true;
}

// The handler stays stored after it runs, so a second call runs it again. An empty handler given
// to Initialize also yields false.
bool FakeAds::CompleteInitialization() {
    if (!onInitialized_) {
        return false;
    }
    if (std::function<void()> complete = onInitialized_) {
        complete(); // a copy: the handler may start another initialisation
    }
    return true;
}

void FakeAds::SetiOSAppPauseOnBackground(bool pause) {
    recorder_->calls.push_back(std::string("SetiOSAppPauseOnBackground ") + (pause ? "true" : "false"));
}

void FakeAds::SetRequestConfiguration(const AdRequestConfiguration& configuration) {
    recorder_->calls.push_back("SetRequestConfiguration childDirected=" +
                               std::string(ToString(configuration.tagForChildDirectedTreatment)));
}

// Keeps the handler without running it, which lets a test act while initialisation is still
// pending. A later call replaces the earlier handler.
void FakeAds::Initialize(std::function<void()> onComplete) {
    recorder_->calls.emplace_back("Initialize");
    onInitialized_ = std::move(onComplete);
}

std::shared_ptr<BannerAd> FakeAds::CreateBanner(std::string unitId, AdSize size, AdPosition position) {
    // The line must be built before `unitId` is moved into the ad below. Any position other than
    // Bottom is recorded as "Top", and the size is not recorded.
    recorder_->calls.push_back("CreateBanner " + unitId +
                               (position == AdPosition::Bottom ? " Bottom" : " Top"));
    auto ad = std::make_shared<BannerAd>(std::move(unitId), size, position, recorder_);
    // From here Latest and Fire reach this banner; an earlier one no longer gets events through
    // Fire.
    latest_[Index(AdKind::Banner)] = ad;
    return ad;
}

std::shared_ptr<InterstitialAd> FakeAds::CreateInterstitial(std::string unitId) {
    recorder_->calls.push_back("CreateInterstitial " + unitId);
    auto ad = std::make_shared<InterstitialAd>(std::move(unitId), recorder_);
    latest_[Index(AdKind::Interstitial)] = ad;
    return ad;
}

std::shared_ptr<RewardedAd> FakeAds::CreateRewarded(std::string unitId) {
    recorder_->calls.push_back("CreateRewarded " + unitId);
    auto ad = std::make_shared<RewardedAd>(std::move(unitId), recorder_);
    latest_[Index(AdKind::Rewarded)] = ad;
    return ad;
}

void FakeAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view name) {
    // The name is copied into a string because a string_view does not own its characters, while
    // the event stays in the list.
    events_.push_back({std::string(name), status, System::Now()});
}

void FakeNotifications::RegisterChannel(const NotificationChannel& channel) {
    calls_.push_back("RegisterChannel " + channel.id);
    LocalNotifications::RegisterChannel(channel);
}

int FakeNotifications::Schedule(Notification notification) {
    // Recorded first, since the notification is moved into the base call, which does the
    // scheduling and supplies the returned id.
    calls_.push_back("Schedule " + notification.title);
    return LocalNotifications::Schedule(std::move(notification));
}

void FakeNotifications::CancelAllScheduled() {
    calls_.emplace_back("CancelAllScheduled");
    LocalNotifications::CancelAllScheduled();
}

void FakeNotifications::RemoveAllShown() {
    calls_.emplace_back("RemoveAllShown");
    LocalNotifications::RemoveAllShown();
}

} // namespace test_support
