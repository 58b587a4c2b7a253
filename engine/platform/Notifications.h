// Local notification service interface, the desktop implementation kept in a JSON file, and a fake.
//
// Contract. A NotificationService keeps registered channels, scheduled ("pending") notifications and
// shown ones, on the main thread. Schedule() gives each notification a new id; Tick(now) moves every
// pending notification whose fire time is at or before `now` (System::Now() seconds) to the shown
// list, in fire-time order. Nothing fires on its own: the frame loop, the sim or a test calls Tick.
// A notification for a channel that is not registered is refused with an error log line (-1).
// DesktopNotifications saves channels, pending and shown notifications and the next id to its file
// after every change, so the schedule survives a restart; a damaged file (or one over 1 MB) is
// reported in the error log with its name and ignored (and replaced at the next change). A link or
// anything but a regular file under the name is neither read nor written (reported the same way).
// An empty file name keeps the schedule in memory only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Android's importance levels.
enum class NotificationImportance : int { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern;
    int lockScreenVisibility = 0; // Android: 1 public, 0 private, -1 secret
};

struct Notification {
    int id = 0; // given by Schedule
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int64_t fireTime = 0; // System::Now() seconds
    int style = 0;
    int number = 0; // the badge count
    std::string channelId;
};

// The JSON forms used by the schedule file and the scenario runner's snapshot.
nlohmann::json ToJson(const NotificationChannel& channel);
nlohmann::json ToJson(const Notification& notification);

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Registers the channel, or replaces the one with the same id.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The notification's id, or -1 when its channel is not registered.
    virtual int Schedule(Notification notification) = 0;
    virtual void CancelAllScheduled() = 0;
    virtual void RemoveAllShown() = 0;
    virtual void Tick(int64_t now) = 0;
    virtual const std::vector<NotificationChannel>& Channels() const = 0;
    virtual const std::vector<Notification>& Pending() const = 0;
    virtual const std::vector<Notification>& Shown() const = 0;
};

// The schedule in memory; the base of the desktop service and the fake.
class LocalNotifications : public NotificationService {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(Notification notification) override;
    void CancelAllScheduled() override;
    void RemoveAllShown() override;
    void Tick(int64_t now) override;
    const std::vector<NotificationChannel>& Channels() const override { return channels_; }
    const std::vector<Notification>& Pending() const override { return pending_; }
    const std::vector<Notification>& Shown() const override { return shown_; }

protected:
    // After every change of channels, pending or shown notifications.
    virtual void Changed() {}

    std::vector<NotificationChannel> channels_;
    std::vector<Notification> pending_;
    std::vector<Notification> shown_;
    int nextId_ = 1;
};

class DesktopNotifications : public LocalNotifications {
public:
    explicit DesktopNotifications(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

protected:
    void Changed() override;

private:
    void Load();

    std::filesystem::path file_;
    bool failing_ = false;
};

} // namespace engine
