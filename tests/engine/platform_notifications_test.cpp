// The desktop notification service: the schedule kept in its file across restarts, damaged files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Notifications.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the desktop notification service against a JSON file in a temporary folder and checks what
// it shows, keeps pending and logs. Most checks build a second service on the same path, so state
// can reach it only through the file. Time enters only as the number passed to Tick, which moves
// due entries from the pending list to the shown list. The log is shared by the whole process and
// is emptied by reading it, so each error count covers only what was logged since the last read or
// clear. A channel has to be registered before a reminder naming it can be scheduled.
class PlatformNotifications : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_ / "data" / "notifications.json";
        log::Clear();
    }
    void TearDown() override { log::Clear(); }
    static NotificationChannel Channel() {
        NotificationChannel c;
        c.id = "Fire Lane";
        c.name = "Fire Lane Reminders";
        c.description = "Reminders";
        c.importance = NotificationImportance::High;
        return c;
    }
    static Notification Reminder(const std::string& text, int64_t fireTime) {
        Notification n;
        n.title = "Fire Lane";
        n.text = text;
        n.smallIcon = "icon_small";
        n.largeIcon = "icon_large";
        n.fireTime = fireTime;
        n.number = 1;
        n.channelId = "Fire Lane";
        return n;
    }
    static size_t ErrorCount() {
        size_t n = 0;
        for (auto& line : log::Take()) {
            n += line.level == LogLevel::Error ? 1 : 0;
        }
        return n;
    }
    test_support::TempDir temp_{"notify"};
    fs::path dir_ = temp_.Path();
    fs::path file_;
};

TEST_F(PlatformNotifications, ScheduleSurvivesARestart) {
    int firstId = 0;
    {
        DesktopNotifications service(file_);
        service.RegisterChannel(Channel());
        firstId = service.Schedule(Reminder("day one 日本語", 1000));
        service.Schedule(Reminder("day two", 2000));
        // 1500 lies between the two fire times, so the file is left with one shown and one pending
        // entry for the next service to load.
        service.Tick(1500);
    }
    DesktopNotifications again(file_);
    ASSERT_EQ(again.Channels().size(), 1u);
    EXPECT_EQ(again.Channels()[0].name, "Fire Lane Reminders");
    EXPECT_EQ(again.Channels()[0].importance, NotificationImportance::High);
    ASSERT_EQ(again.Shown().size(), 1u);
    EXPECT_EQ(again.Shown()[0].text, "day one 日本語");
    EXPECT_EQ(again.Shown()[0].id, firstId);
    ASSERT_EQ(again.Pending().size(), 1u);
    EXPECT_EQ(again.Pending()[0].fireTime, 2000);
    EXPECT_EQ(again.Pending()[0].largeIcon, "icon_large");
    // Ids keep counting after a restart.
    const int pendingId = again.Pending()[0].id;
    EXPECT_GT(again.Schedule(Reminder("day three", 3000)), pendingId);
    again.CancelAllScheduled();
    again.RemoveAllShown();
    // Opened while the previous service is still alive, so both removals must reach the file when
    // they are called, not when the service is destroyed.
    DesktopNotifications third(file_);
    EXPECT_TRUE(third.Pending().empty());
    EXPECT_TRUE(third.Shown().empty());
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(PlatformNotifications, DueRemindersShowInFireTimeOrder) {
    DesktopNotifications service(file_);
    service.RegisterChannel(Channel());
    // Scheduled out of time order on purpose: the single late tick below makes both 172800 and
    // 604800 due, and they must come out by fire time, not in the order they were added.
    service.Schedule(Reminder("week", 604800));
    service.Schedule(Reminder("day", 86400));
    service.Schedule(Reminder("two days", 172800));
    service.Tick(86399);
    EXPECT_TRUE(service.Shown().empty());
    service.Tick(86400); // due at its exact time
    ASSERT_EQ(service.Shown().size(), 1u);
    service.Tick(700000);
    ASSERT_EQ(service.Shown().size(), 3u);
    EXPECT_EQ(service.Shown()[1].text, "two days");
    EXPECT_EQ(service.Shown()[2].text, "week");
}

TEST_F(PlatformNotifications, UnregisteredChannelIsRefused) {
    DesktopNotifications service(file_);
    EXPECT_EQ(service.Schedule(Reminder("x", 1)), -1);
    EXPECT_TRUE(service.Pending().empty());
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(PlatformNotifications, DamagedFileIsReportedAndReplaced) {
    // Three kinds of damage: text that does not parse, a version number the service does not
    // accept, and a well-formed file whose channel has a number as its id.
    const char* damaged[] = {"not json", R"({"version":99,"nextId":1,"channels":[],"pending":[],"shown":[]})",
                             R"({"version":1,"nextId":1,"channels":[{"id":3}],"pending":[],"shown":[]})"};
    for (const char* bytes : damaged) {
        SCOPED_TRACE(bytes);
        fs::create_directories(file_.parent_path());
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the service reads them. Truncation also drops the good file left by the previous
        // round.
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
        DesktopNotifications service(file_);
        bool named = false;
        for (auto& line : log::Take()) {
            named = named ||
                    (line.level == LogLevel::Error && line.text.find(file_.string()) != std::string::npos);
        }
        EXPECT_TRUE(named);
        EXPECT_TRUE(service.Channels().empty());
        service.RegisterChannel(Channel());
        // Loading without an error shows that registering a channel replaced the damaged bytes
        // with a readable file.
        DesktopNotifications again(file_);
        EXPECT_EQ(again.Channels().size(), 1u);
        EXPECT_EQ(ErrorCount(), 0u);
    }
}

} // namespace
