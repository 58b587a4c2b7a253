// The installed platform services and their defaults.
#include "engine/platform/Services.h"

#include "engine/platform/System.h"

namespace engine {
namespace {

// Holds one shared pointer per service in a single function-local static; an accessor that finds
// its slot empty builds the default there and hands out a reference. The setters overwrite a slot,
// so a null pointer makes the next access build a fresh default. The references do not keep a
// service alive: replacing or resetting its slot can destroy the object behind them.
struct Installed {
    std::shared_ptr<AdService> ads;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<NotificationService> notifications;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

// A file in the data folder, or none (in memory only) when there is no data folder.
std::filesystem::path DataFile(const char* name) {
    const auto& dir = System::DataDir();
    return dir.empty() ? std::filesystem::path() : dir / name;
}

} // namespace

AdService& Services::Ads() {
    auto& ads = Current().ads;
    if (!ads) {
        ads = std::make_shared<LocalAds>(LocalAds::Delivery::Queued);
    }
    return *ads;
}

AnalyticsService& Services::Analytics() {
    auto& analytics = Current().analytics;
    if (!analytics) {
        analytics = std::make_shared<JsonLinesAnalytics>(DataFile("analytics.jsonl"));
    }
    return *analytics;
}

NotificationService& Services::Notifications() {
    auto& notifications = Current().notifications;
    if (!notifications) {
        notifications = std::make_shared<DesktopNotifications>(DataFile("notifications.json"));
    }
    return *notifications;
}

void Services::SetAds(std::shared_ptr<AdService> ads) {
    Current().ads = std::move(ads);
}
void Services::SetAnalytics(std::shared_ptr<AnalyticsService> analytics) {
    Current().analytics = std::move(analytics);
}
void Services::SetNotifications(std::shared_ptr<NotificationService> notifications) {
    Current().notifications = std::move(notifications);
}

void Services::Reset() {
    // Drops the pointers only; each default is made again at its next access, from the data folder
    // as it is then.
    Current() = Installed{};
}

} // namespace engine
