// Wraps the local notification service: the app's reminder channel, scheduling and clearing.
//
// Every member is static and there is no state: each call goes straight to
// engine::Services::Notifications(). Fire times are System::Now() at the call plus the delay, so
// the test clock moves them. Main thread only.
#pragma once

#include <string>

class LocalPushNotificationScript {
public:
    LocalPushNotificationScript() = delete;

    static constexpr const char* SMALL_ICON = "icon_small";
    static constexpr const char* LARGE_ICON = "icon_large";

    // Registers (or re-registers) the channel `cannelId`: high importance, no badge, lights or
    // vibration, no do-not-disturb bypass, private on the lock screen.
    static void RegisterChannel(const std::string& cannelId, const std::string& title,
                                const std::string& description);
    // Cancels every scheduled notification of the app, then removes every shown one.
    static void AllClear();
    // Schedules one notification `elapsedTime` seconds from now on the channel `cannelId`.
    static void AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                            int elapsedTime, const std::string& cannelId);

private:
    static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                       int elapsedTime, const std::string& cannelId);
};
