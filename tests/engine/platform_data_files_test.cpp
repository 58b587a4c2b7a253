// Files of the data folder besides the store: the reminder schedule and the analytics lines are read
// and written only as the game's own regular files, within a size cap, without temporary files left.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Notifications.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFolderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = dir_ / "data";
        outside_ = dir_ / "outside";
        fs::create_directories(data_);
        fs::create_directories(outside_);
        log::Clear();
    }
    void TearDown() override { log::Clear(); }
    std::vector<std::string> Errors() {
        std::vector<std::string> lines;
        for (auto& line : log::Take()) {
            if (line.level == LogLevel::Error) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    std::vector<std::string> DataEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(data_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static NotificationChannel Channel() {
        NotificationChannel c;
        c.id = "Fire Lane";
        c.name = "Fire Lane Reminders";
        return c;
    }
    test_support::TempDir temp_{"datafiles"};
    fs::path dir_ = temp_.Path();
    fs::path data_;
    fs::path outside_;
};

constexpr const char kSchedule[] = R"({"version":1,"nextId":1,"channels":[],"pending":[],"shown":[]})";

// A link under any of the names, to an outside file or to nowhere: nothing outside is read, written
// or created, the link stays as it was, and the error names it.
TEST_F(DataFolderFiles, LinksAreNeitherReadNorWrittenThrough) {
    const fs::path target = outside_ / "target";
    const struct {
        const char* name;
        const char* linkName;
        bool dangling;
    } cases[] = {
        {"schedule to an outside file", "notifications.json", false},
        {"dangling schedule link", "notifications.json", true},
        {"schedule's temporary name", "notifications.json.tmp-", false},
        {"analytics to an outside file", "analytics.jsonl", false},
        {"dangling analytics link", "analytics.jsonl", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_);
        fs::remove_all(outside_);
        fs::create_directories(data_);
        fs::create_directories(outside_);
        if (!c.dangling) {
            Write(target, kSchedule);
        }
        std::string linkName = c.linkName;
        if (linkName.back() == '-') {
            linkName += std::to_string(getpid());
        }
        fs::create_symlink(target, data_ / linkName);
        log::Clear();
        {
            DesktopNotifications schedule(data_ / "notifications.json");
            schedule.RegisterChannel(Channel());
            JsonLinesAnalytics analytics(data_ / "analytics.jsonl");
            analytics.AddProgressionEvent(ProgressionStatus::Complete, "Clear");
            analytics.AddProgressionEvent(ProgressionStatus::Complete, "Clear");
        }
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(target));
        } else {
            EXPECT_EQ(Read(target), kSchedule);
        }
        if (linkName.find(".tmp-") != std::string::npos) {
            EXPECT_TRUE(Errors().empty()); // the temporary name is the game's own: replaced, not followed
            EXPECT_FALSE(fs::is_symlink(data_ / linkName));
            continue;
        }
        EXPECT_TRUE(fs::is_symlink(data_ / linkName));
        bool named = false;
        for (const std::string& line : Errors()) {
            named =
                named || line.find((data_ / linkName).string() + "' is a symbolic link") != std::string::npos;
        }
        EXPECT_TRUE(named);
    }
}

// A schedule far beyond what a few reminders take is damage: not read, replaced at the next change.
TEST_F(DataFolderFiles, OversizedScheduleIsIgnoredUnread) {
    const fs::path file = data_ / "notifications.json";
    std::string big = kSchedule;
    big.insert(1, std::string(1024 * 1024, ' ')); // still valid JSON, larger than the cap
    Write(file, big);
    DesktopNotifications schedule(file);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("more than the 1048576"), std::string::npos) << errors[0];
    schedule.RegisterChannel(Channel());
    EXPECT_LT(fs::file_size(file), 4096u);
    EXPECT_EQ(DesktopNotifications(file).Channels().size(), 1u);
}

// The schedule's temporary file never stays: not after a save, not after a save that fails, and one
// left by a killed process is removed at the next start.
TEST_F(DataFolderFiles, ScheduleLeavesNoTemporaryFileBehind) {
    const fs::path file = data_ / "notifications.json";
    const pid_t gone = fork();
    ASSERT_NE(gone, -1);
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    Write(file.string() + ".tmp-" + std::to_string(gone), "{\"half\":");
    {
        DesktopNotifications schedule(file);
        schedule.RegisterChannel(Channel());
    }
    EXPECT_EQ(DataEntries(), (std::vector<std::string>{"notifications.json"}));

    fs::remove(file);
    fs::create_directories(file / "in the way"); // the rename over it fails
    {
        DesktopNotifications schedule(file);
        schedule.RegisterChannel(Channel());
    }
    EXPECT_FALSE(Errors().empty());
    EXPECT_EQ(DataEntries(), (std::vector<std::string>{"notifications.json"}));
}

} // namespace
