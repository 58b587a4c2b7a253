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
    notification.fireTime = engine::System::Now() + static_cast<int64_t>(elapsedTime);
    notification.style = 0;
    notification.number = badgeCount;
    notification.channelId = cannelId;
    // The id the service gives back is not needed: reminders are only ever withdrawn all at once.
    engine::Services::Notifications().Schedule(std::move(notification));
}
