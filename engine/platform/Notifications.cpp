// The notification schedule: in memory, persisted as JSON for the desktop build, and recorded by the fake.
#include "engine/platform/Notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFiles.h"

namespace engine {
namespace {

using nlohmann::json;

// Channels and two notification lists, pending and shown, live in vectors that the in-memory class
// edits. Each edit ends in the virtual Changed(), which the desktop class uses to write the whole
// schedule out as one JSON document. Its constructor reads that document back through the FromJson
// helpers, which mirror the ToJson functions key for key, so a field added to one side needs
// adding to the other. A channel has to be registered before a notification can be scheduled on
// it, and nothing becomes shown until Tick is called.
constexpr int kFileVersion = 1;
// A schedule holds a few reminders and channels, a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1024} * 1024;

// Every field is required: at() throws on an absent key and get() on a wrong type, and Load()
// catches both. One bad entry therefore rejects the whole file.
NotificationChannel ChannelFromJson(const json& j) {
    NotificationChannel c;
    c.id = j.at("id").get<std::string>();
    c.name = j.at("name").get<std::string>();
    c.description = j.at("description").get<std::string>();
    c.importance = static_cast<NotificationImportance>(j.at("importance").get<int>());
    c.canBypassDnd = j.at("canBypassDnd").get<bool>();
    c.canShowBadge = j.at("canShowBadge").get<bool>();
    c.enableLights = j.at("enableLights").get<bool>();
    c.enableVibration = j.at("enableVibration").get<bool>();
    c.vibrationPattern = j.at("vibrationPattern").get<std::vector<int64_t>>();
    c.lockScreenVisibility = j.at("lockScreenVisibility").get<int>();
    return c;
}

Notification NotificationFromJson(const json& j) {
    Notification n;
    n.id = j.at("id").get<int>();
    n.title = j.at("title").get<std::string>();
    n.text = j.at("text").get<std::string>();
    n.smallIcon = j.at("smallIcon").get<std::string>();
    n.largeIcon = j.at("largeIcon").get<std::string>();
    n.fireTime = j.at("fireTime").get<int64_t>();
    n.style = j.at("style").get<int>();
    n.number = j.at("number").get<int>();
    n.channelId = j.at("channelId").get<std::string>();
    return n;
}

template <class T> json ListToJson(const std::vector<T>& items) {
    // Starting from an explicit array makes an empty list save as [] instead of null.
    json list = json::array();
    for (const T& item : items) {
        list.push_back(ToJson(item));
    }
    return list;
}

std::vector<Notification> NotificationsFromJson(const json& list) {
    std::vector<Notification> out;
    for (const json& item : list) {
        out.push_back(NotificationFromJson(item));
    }
    return out;
}

} // namespace

json ToJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", static_cast<int>(c.importance)},
            {"canBypassDnd", c.canBypassDnd},
            {"canShowBadge", c.canShowBadge},
            {"enableLights", c.enableLights},
            {"enableVibration", c.enableVibration},
            {"vibrationPattern", c.vibrationPattern},
            {"lockScreenVisibility", c.lockScreenVisibility}};
}

json ToJson(const Notification& n) {
    return {{"id", n.id},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"fireTime", n.fireTime},
            {"style", n.style},
            {"number", n.number},
            {"channelId", n.channelId}};
}

// ---- in memory

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    // Replacing in place keeps the channel's position in the list, and pending notifications refer
    // to channels by id, so they pick up the new settings.
    auto same = std::find_if(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == channel.id; });
    if (same != channels_.end()) {
        *same = channel;
    } else {
        channels_.push_back(channel);
    }
    Changed();
}

int LocalNotifications::Schedule(Notification notification) {
    const bool known = std::any_of(channels_.begin(), channels_.end(),
                                   [&](auto& c) { return c.id == notification.channelId; });
    if (!known) {
        log::Error("Notifications: channel '" + notification.channelId + "' is not registered; '" +
                   notification.title + "' is not scheduled");
        return -1;
    }
    // Any id the caller filled in is overwritten. The counter moves only after the channel check,
    // so a refused notification uses up no id.
    notification.id = nextId_++;
    pending_.push_back(std::move(notification));
    Changed();
    return pending_.back().id;
}

void LocalNotifications::CancelAllScheduled() {
    // The id counter is left alone, so ids of cancelled notifications are not handed out again.
    pending_.clear();
    Changed();
}

void LocalNotifications::RemoveAllShown() {
    shown_.clear();
    Changed();
}

void LocalNotifications::Tick(int64_t now) {
    // Ticked every frame, and almost always nothing is due: look first, because the stable partition
    // below takes a scratch buffer from the heap whenever there is anything pending.
    if (std::none_of(pending_.begin(), pending_.end(),
                     [now](const Notification& n) { return n.fireTime <= now; })) {
        return;
    }
    // Future notifications stay in front and due ones gather at the back, both in their earlier
    // order. With now = 100 and fire times 90, 150, 80, pending becomes 150 | 90, 80, and the sort
    // below then shows 80 before 90.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [now](const Notification& n) { return n.fireTime > now; });
    if (due == pending_.end()) {
        return;
    }
    // The due entries are moved out before the erase, which then drops only the emptied originals.
    std::vector<Notification> fired(std::make_move_iterator(due), std::make_move_iterator(pending_.end()));
    pending_.erase(due, pending_.end());
    // A stable sort keeps notifications with equal fire times in the order they were pending.
    std::stable_sort(fired.begin(), fired.end(), [](auto& a, auto& b) { return a.fireTime < b.fireTime; });
    shown_.insert(shown_.end(), std::make_move_iterator(fired.begin()), std::make_move_iterator(fired.end()));
    Changed();
}

// ---- desktop: persisted in a JSON file

DesktopNotifications::DesktopNotifications(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

// Everything is parsed into locals first, so a failure at any point leaves the members at their
// initial values: empty lists and a next id of 1. Loading does not call Changed(), so the file
// stays as it was until the first edit.
void DesktopNotifications::Load() {
    if (file_.empty()) {
        return;
    }
    datafiles::RemoveStaleTemporaries(file_);
    const datafiles::ReadResult read = datafiles::ReadOwn(file_, kMaxFileBytes);
    // No file yet is the normal first start, so it is not logged.
    if (read.missing) {
        return;
    }
    try {
        if (!read.bytes) {
            // Thrown so that a failed read ends in the same log line as a failed parse.
            throw std::runtime_error(read.error);
        }
        const json root = json::parse(*read.bytes);
        if (root.at("version").get<int>() != kFileVersion) {
            throw std::runtime_error("unknown version " + root.at("version").dump());
        }
        std::vector<NotificationChannel> channels;
        for (const json& item : root.at("channels")) {
            channels.push_back(ChannelFromJson(item));
        }
        auto pending = NotificationsFromJson(root.at("pending"));
        auto shown = NotificationsFromJson(root.at("shown"));
        int nextId = root.at("nextId").get<int>();
        for (const auto* list : {&pending, &shown}) {
            for (const Notification& n : *list) {
                // Adding 1 to the largest int would overflow, which is undefined for signed
                // values.
                if (n.id == std::numeric_limits<int>::max()) {
                    throw std::runtime_error("notification id " + std::to_string(n.id) +
                                             " leaves no next id");
                }
                // New ids must not collide with loaded ones, even if the saved counter lags: a
                // saved nextId of 3 with a pending id of 7 gives 8.
                nextId = std::max(nextId, n.id + 1);
            }
        }
        channels_ = std::move(channels);
        pending_ = std::move(pending);
        shown_ = std::move(shown);
        nextId_ = nextId;
    } catch (const std::exception& e) {
        log::Error("Notifications: ignoring the damaged schedule '" + file_.string() + "': " + e.what());
    }
}

void DesktopNotifications::Changed() {
    if (file_.empty()) {
        return;
    }
    const json root = {{"version", kFileVersion},
                       {"nextId", nextId_},
                       {"channels", ListToJson(channels_)},
                       {"pending", ListToJson(pending_)},
                       {"shown", ListToJson(shown_)}};
    // Taking an error code keeps create_directories from throwing. The code is not examined; what
    // gets reported depends on the write below.
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    // Written beside the file and renamed over it, so a kill leaves the old schedule or the new one.
    // Not synced, like the store's own commits: a schedule changes a few times at every pause and
    // resume, and a power loss may at worst lose the last change (read as damaged and replaced).
    std::string error;
    // The replace handler substitutes invalid UTF-8 in a title or text, where the default handler
    // would make dump() throw out of the edit that triggered the save.
    const bool ok = datafiles::WriteOwn(
        file_, root.dump(2, ' ', false, json::error_handler_t::replace) + "\n", error, false);
    // Only the first failure in a row is logged, since each change tries again. A successful save
    // clears the flag, so a later failure is reported anew.
    if (!ok && !failing_) {
        log::Error("Notifications: cannot save the schedule to '" + file_.string() + "': " + error);
    }
    failing_ = !ok;
}

} // namespace engine
