// The reminder channel and notifications as handed to the notification service.
#include "game/services/LocalPushNotificationScript.h"

#include <cstdint>

#include "engine/platform/Services.h"
#include "engine/platform/System.h"

void LocalPushNotificationScript::RegisterChannel(const std::string& cannelId, const std::string& title,
                                                  const std::string& description) {
    engine::NotificationChannel channel;
    channel.id = cannelId;
    channel.name = title;
    channel.description = description;
    channel.importance = engine::NotificationImportance::High;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.vibrationPattern.clear();
    channel.lockScreenVisibility = 0; // private
    engine::Services::Notifications().RegisterChannel(channel);
}

void LocalPushNotificationScript::AllClear() {
    engine::NotificationService& service = engine::Services::Notifications();
    service.CancelAllScheduled();
    service.RemoveAllShown();
}

void LocalPushNotificationScript::AddSchedule(const std::string& title, const std::string& message,
                                              int badgeCount, int elapsedTime, const std::string& cannelId) {
    SetAndroidNotification(title, message, badgeCount, elapsedTime, cannelId);
}

void LocalPushNotificationScript::SetAndroidNotification(const std::string& title, const std::string& message,
                                                         int badgeCount, int elapsedTime,
                                                         const std::string& cannelId) {
    engine::Notification notification;
    notification.title = title;
    notification.text = message;
    notification.smallIcon = SMALL_ICON;
    notification.largeIcon = LARGE_ICON;
    // A clock at the end of its range (a test's, or a device's set far ahead) fires at the last second
    // there is rather than overflowing into the past.
    const int64_t now = engine::System::Now();
    if (__builtin_add_overflow(now, static_cast<int64_t>(elapsedTime), &notification.fireTime)) {
        notification.fireTime = elapsedTime > 0 ? INT64_MAX : INT64_MIN;
    }
    notification.style = 0;
    notification.number = badgeCount;
    notification.channelId = cannelId;
    // The id the service gives back is not needed: reminders are only ever withdrawn all at once.
    engine::Services::Notifications().Schedule(std::move(notification));
}
