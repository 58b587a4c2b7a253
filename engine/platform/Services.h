// The service locator: the process-wide ad, analytics and notification services the game talks to.
//
// Contract. Each accessor answers the installed service, making the default on first use:
//   Ads()           LocalAds, events queued for Pump() (the frame loop pumps it every frame);
//   Analytics()     JsonLinesAnalytics on <data folder>/analytics.jsonl;
//   Notifications() DesktopNotifications on <data folder>/notifications.json.
// The defaults read System::DataDir() when they are made, so the data folder is set first; with no
// data folder they keep everything in memory. Set*() installs another service (a fake in tests);
// nullptr goes back to the default. Reset() drops every service. Main thread only.
#pragma once

#include <memory>

#include "engine/platform/Ads.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Notifications.h"

namespace engine {

class Services {
public:
    static AdService& Ads();
    static AnalyticsService& Analytics();
    static NotificationService& Notifications();

    static void SetAds(std::shared_ptr<AdService> ads);
    static void SetAnalytics(std::shared_ptr<AnalyticsService> analytics);
    static void SetNotifications(std::shared_ptr<NotificationService> notifications);

    static void Reset();
};

} // namespace engine
