// The key-value store: values by type, damaged files moved aside, and durability when the app is killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/System.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreDir : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_ / "prefs.sqlite3";
        log::Clear();
    }
    void TearDown() override { System::Reset(); }
    std::vector<std::string> ErrorLines() {
        std::vector<std::string> lines;
        for (auto& line : log::Take()) {
            if (line.level == LogLevel::Error) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    std::vector<fs::path> DirEntries() {
        std::vector<fs::path> names;
        for (auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    test_support::TempDir temp_{"store"};
    fs::path dir_ = temp_.Path();
    fs::path file_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store with enough entries to span many pages.
void FillStore(const fs::path& file, int count) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    for (int i = 0; i < count; ++i) {
        store.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
}

} // namespace

using KeyValueStoreTest = StoreDir;

TEST_F(KeyValueStoreTest, KeepsIntsAndStringsApartByKey) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("CoinCount", 120);
    store.SetString("SelectObj", "ItemObj3");
    store.SetInt("Negative", -7);

    EXPECT_EQ(store.GetInt("CoinCount"), 120);
    EXPECT_EQ(store.GetString("SelectObj"), "ItemObj3");
    EXPECT_EQ(store.GetInt("Negative", 5), -7);
    // The other type, or no key at all, answers the default.
    EXPECT_EQ(store.GetString("CoinCount", "none"), "none");
    EXPECT_EQ(store.GetInt("SelectObj", 9), 9);
    EXPECT_EQ(store.GetInt("Missing", 1), 1);
    EXPECT_TRUE(store.HasKey("CoinCount"));
    EXPECT_FALSE(store.HasKey("Missing"));

    // Setting the other type replaces the value.
    store.SetString("CoinCount", "many");
    EXPECT_EQ(store.GetInt("CoinCount", -1), -1);
    EXPECT_EQ(store.GetString("CoinCount"), "many");

    store.DeleteKey("CoinCount");
    EXPECT_FALSE(store.HasKey("CoinCount"));
    EXPECT_EQ(store.GetString("SelectObj"), "ItemObj3");

    const auto all = store.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, "Negative");
    EXPECT_TRUE(all[0].isInt);
    EXPECT_EQ(all[0].intValue, -7);
    EXPECT_EQ(all[1].key, "SelectObj");
    EXPECT_FALSE(all[1].isInt);
    EXPECT_EQ(all[1].stringValue, "ItemObj3");

    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(KeyValueStoreTest, AwkwardKeysAndValuesRoundTripAcrossReopen) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty key"},
        {"EmptyValue", ""},
        {"Quote'); DROP TABLE kv; --", "x'); DELETE FROM kv; --"},
        {"日本語のキー", "ありがとう ★"},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
        {"Long", std::string(100000, 'z')},
    };
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        for (auto& [key, value] : cases) {
            store.SetString(key, value);
        }
        store.SetInt("Max", 2147483647);
        store.SetInt("Min", -2147483647 - 1);
        store.Flush();
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    for (auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.HasKey(key));
        EXPECT_EQ(store.GetString(key, "default"), value);
    }
    EXPECT_EQ(store.GetInt("Max"), 2147483647);
    EXPECT_EQ(store.GetInt("Min"), -2147483647 - 1);
    EXPECT_EQ(store.All().size(), cases.size() + 2);
    // Sorted by key bytes: "" first, the UTF-8 key last.
    EXPECT_EQ(store.All().front().key, "");
    EXPECT_EQ(store.All().back().key, "日本語のキー");
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* reason; // part of the logged reason
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& f) { WriteFile(f, std::string(3000, 'G') + "not a database"); },
         "not a database"},
        {"truncated database",
         [](const fs::path& f) {
             FillStore(f, 400);
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "its header counts"},
        {"header only",
         [](const fs::path& f) {
             FillStore(f, 50);
             fs::resize_file(f, 100);
         },
         ""},
        {"a key renamed in place, out of key order",
         [](const fs::path& f) {
             {
                 KeyValueStore store;
                 ASSERT_TRUE(store.Open(f));
                 store.SetInt("CoinCount", 978);
                 store.SetInt("ItemObj2", 1);
             }
             std::string bytes = ReadFile(f);
             const auto at = bytes.find("ItemObj2");
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 8, "CoinCoun"); // now sorts before "CoinCount", which follows it
             WriteFile(f, bytes);
         },
         "PRIMARY KEY order"},
        {"another program's database",
         [](const fs::path& f) {
             FillStore(f, 1);
             KeyValueStore().Open(f); // leaves the file as it is
             WriteFile(f.string() + ".sql", "");
             // Rewrite the schema by hand: a table with the right name but other columns.
             std::string bytes = ReadFile(f);
             const auto at = bytes.find("name TEXT PRIMARY KEY");
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at, 4, "nama");
             WriteFile(f, bytes);
         },
         "schema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.damage(file_);
        const std::string damagedBytes = ReadFile(file_);
        log::Clear();
        System::SetClock([] { return int64_t{1700000000}; }); // 2023-11-14 22:13:20

        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_TRUE(store.All().empty());
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        const fs::path aside = file_.string() + ".damaged-20231114-221320";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_TRUE(ReadFile(aside) == damagedBytes);

        // The new store works and opens cleanly next time.
        store.SetInt("Fresh", 1);
        store.Close();
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("Fresh"), 1);
        EXPECT_TRUE(ErrorLines().empty());
    }
}

// One changed byte in the header's format numbers: SQLite either opens the file and refuses every
// write (byte 18, the write format, above 2) or refuses the whole file ("unsupported file format",
// byte 47, the schema format, above 4). Either way it is damage, not a reason to stop the game: the
// file is moved aside and its values, read from it as it is or from a copy with the numbers set
// back, start the new store.
TEST_F(KeyValueStoreTest, StoreWithAChangedFormatNumberIsReplacedKeepingItsValues) {
    const struct {
        size_t offset;
        char value;
        const char* reason;
    } cases[] = {{18, 0x12, "allows no writes"}, {47, 0x05, "unsupported file format"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            KeyValueStore store;
            ASSERT_TRUE(store.Open(file_));
            store.SetInt("CoinCount", 978);
            store.SetString("SelectObj", "ItemObj2");
        }
        std::string bytes = ReadFile(file_);
        ASSERT_FALSE(fs::exists(file_.string() + "-wal")); // all in the main file
        bytes[c.offset] = c.value;
        WriteFile(file_, bytes);
        System::SetClock([] { return int64_t{1700000000}; });
        log::Clear();

        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("with its 2 values"), std::string::npos) << errors[0];
        EXPECT_TRUE(ReadFile(file_.string() + ".damaged-20231114-221320") == bytes);
        EXPECT_EQ(store.GetInt("CoinCount"), 978);
        EXPECT_EQ(store.GetString("SelectObj"), "ItemObj2");

        store.SetInt("CoinCount", 42);
        store.Close();
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("CoinCount"), 42);
        EXPECT_TRUE(ErrorLines().empty());
        EXPECT_FALSE(fs::exists(file_.string() + ".carry"));
    }
}

// Every length of a small played save, from empty to one byte short: the store opens, and no value
// reads back other than it was saved. SQLite reads the cut end of the last page as zeros, so a cut
// of a few bytes once read CoinCount 4321 as 4096 or 0.
TEST_F(KeyValueStoreTest, SaveCutShortAtAnyLengthNeverReadsWrongValues) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"CoinCount", 4321}, {"NowLevel", 12}, {"StageNum", 7}, {"StarCount", 2}, {"GameProgress", 45}};
    const fs::path played = dir_ / "played.db";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(played));
        for (auto& [key, value] : ints) {
            store.SetInt(key, value);
        }
        store.SetString("SelectObj", "ItemObj3");
    }
    ASSERT_FALSE(fs::exists(played.string() + "-wal"));
    const std::string bytes = ReadFile(played);
    ASSERT_EQ(bytes.size(), 8192u);
    // 8,192 opens, each with its syncs: on tmpfs where there is one, as the file system does not matter.
    std::optional<test_support::TempDir> shm;
    if (access("/dev/shm", W_OK) == 0) {
        shm.emplace("cut", "/dev/shm");
    }
    const fs::path scratch = shm ? shm->Path() : dir_;
    int readWhole = 0;
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        const fs::path cut = scratch / ("cut-" + std::to_string(length));
        fs::create_directories(cut);
        WriteFile(cut / "save.db", bytes.substr(0, length));
        KeyValueStore store;
        ASSERT_TRUE(store.Open(cut / "save.db"));
        bool all = true;
        for (auto& [key, value] : ints) {
            if (store.HasKey(key)) {
                ASSERT_EQ(store.GetInt(key, -1), value) << key;
            } else {
                all = false;
            }
        }
        if (store.HasKey("SelectObj")) {
            ASSERT_EQ(store.GetString("SelectObj"), "ItemObj3");
        } else {
            all = false;
        }
        readWhole += all ? 1 : 0;
        store.Close();
        fs::remove_all(cut);
    }
    EXPECT_EQ(readWhole, 0); // no cut of this file keeps every value readable
}

TEST_F(KeyValueStoreTest, DamagedStoreIsMovedAsideTogetherWithItsWal) {
    // A live store's file and WAL, copied while the last sets are only in the WAL; then pages of
    // the main file that the WAL does not cover are overwritten. The copy kept for inspection must
    // include the WAL, or those last sets are gone from it too.
    const fs::path copy = dir_ / "copy.sqlite3";
    {
        KeyValueStore live;
        ASSERT_TRUE(live.Open(file_));
        for (int i = 0; i < 100; ++i) {
            live.SetString("key" + std::to_string(i), std::string(300, 'w'));
        }
        live.Flush();
        live.SetString("late", "only in the WAL");
        fs::copy_file(file_, copy);
        fs::copy_file(file_.string() + "-wal", copy.string() + "-wal");
    }
    {
        std::fstream f(copy, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(4096 * 3);
        f << std::string(4096 * 4, 'X');
    }
    const std::string wal = ReadFile(copy.string() + "-wal");
    System::SetClock([] { return int64_t{1700000000}; });

    KeyValueStore store;
    ASSERT_TRUE(store.Open(copy));
    EXPECT_TRUE(store.All().empty());
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_TRUE(fs::exists(copy.string() + ".damaged-20231114-221320"));
    EXPECT_TRUE(ReadFile(copy.string() + ".damaged-20231114-221320-wal") == wal); // no dump of the bytes
}

TEST_F(KeyValueStoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    System::SetClock([] { return int64_t{1700000000}; });
    for (int round = 0; round < 2; ++round) {
        WriteFile(file_, std::string(2000, 'G'));
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
    }
    EXPECT_EQ(DirEntries(),
              (std::vector<fs::path>{"prefs.sqlite3", "prefs.sqlite3.damaged-20231114-221320",
                                     "prefs.sqlite3.damaged-20231114-221320-2", "prefs.sqlite3.lock"}));
}

TEST_F(KeyValueStoreTest, OpenFailsOnlyWhenNoStoreCanBeMade) {
    WriteFile(dir_ / "not-a-folder", "x");
    KeyValueStore store;
    EXPECT_FALSE(store.Open(dir_ / "not-a-folder" / "prefs.sqlite3"));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(ErrorLines().empty());

    // A closed store answers defaults and says why in the log.
    EXPECT_EQ(store.GetInt("CoinCount", 3), 3);
    store.SetInt("CoinCount", 4);
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("no store is open"), std::string::npos);

    // A folder that does not exist yet is created.
    EXPECT_TRUE(store.Open(dir_ / "a" / "b" / "prefs.sqlite3"));
}

// A user who makes the save read-only (or unreadable) gets the open refused with nothing moved and
// nothing created beside it: no read-only -wal or -shm to trip the next start, which, once the file
// is writable again, reads the old values. Journal files made read-only by an older build are named
// and refused the same way, not taken for damage. Run as an ordinary user, since root writes anyway.
TEST_F(KeyValueStoreTest, FileTheUserLockedIsRefusedNotMovedAside) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("CoinCount", 4321);
    }
    const std::string bytes = ReadFile(file_);
    const struct {
        const char* name;
        fs::path locked;
        fs::perms perms;
        const char* message;
    } cases[] = {
        {"read-only store", file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         "attempt to write a readonly database"},
        {"unreadable store", file_, fs::perms::none, "unable to open database file"},
        {"read-only WAL of an older build", file_.string() + "-wal", fs::perms::owner_read,
         "attempt to write a readonly database"},
    };
    constexpr uid_t kNobody = 65534;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!fs::exists(c.locked)) {
            WriteFile(c.locked, "");
        }
        for (auto& e : fs::directory_iterator(dir_)) {
            ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(chown(dir_.c_str(), kNobody, kNobody), 0);
        fs::permissions(c.locked, c.perms);
        const auto before = DirEntries();
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            if (getuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
                _exit(3);
            }
            log::Clear();
            KeyValueStore store;
            const bool opened = store.Open(file_);
            std::string errors;
            for (auto& line : log::Take()) {
                errors += line.text + "\n";
            }
            (void)!write(report[1], errors.data(), errors.size());
            _exit(opened ? 1 : 0);
        }
        close(report[1]);
        std::string errors;
        char buffer[4096];
        for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
            errors.append(buffer, static_cast<size_t>(got));
        }
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the open did not fail as it should: " << errors;
        EXPECT_NE(errors.find("cannot open '" + file_.string() + "'"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.locked.string()), std::string::npos) << errors;
        EXPECT_EQ(errors.find("damaged"), std::string::npos) << errors;
        EXPECT_EQ(DirEntries(), before); // nothing moved, nothing created
        EXPECT_TRUE(ReadFile(file_) == bytes);

        fs::permissions(c.locked, fs::perms::owner_read | fs::perms::owner_write);
        log::Clear();
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("CoinCount"), 4321);
        EXPECT_TRUE(ErrorLines().empty());
    }
}

// Links in place of the store or its journal files, pointing out of the folder or nowhere, are
// refused with an error naming them: nothing outside is read, written or created.
TEST_F(KeyValueStoreTest, LinksInPlaceOfTheStoreAreRefused) {
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(outside / "real.db"));
        store.SetInt("CoinCount", 7);
    }
    const std::string outsideBytes = ReadFile(outside / "real.db");
    const fs::path data = dir_ / "data";
    const struct {
        const char* name;
        const char* linkName;
        fs::path target;
    } cases[] = {
        {"store to an outside store", "save.db", outside / "real.db"},
        {"dangling store link", "save.db", outside / "created-through-the-link.db"},
        {"WAL to an outside file", "save.db-wal", outside / "real.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        fs::create_symlink(c.target, data / c.linkName);
        log::Clear();
        KeyValueStore store;
        EXPECT_FALSE(store.Open(data / "save.db"));
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find((data / c.linkName).string() + "' is a symbolic link"), std::string::npos)
            << errors[0];
        EXPECT_TRUE(ReadFile(outside / "real.db") == outsideBytes);
        EXPECT_FALSE(fs::exists(outside / "created-through-the-link.db"));
        EXPECT_FALSE(fs::exists(outside / "real.db-wal"));
    }
}

// A second store on the same file, in this process or another, is refused until the first closes:
// two instances of the game on one data folder would save over each other.
TEST_F(KeyValueStoreTest, SecondInstanceOnTheSameFileIsRefused) {
    KeyValueStore first;
    ASSERT_TRUE(first.Open(file_));
    first.SetInt("CoinCount", 5);
    KeyValueStore second;
    EXPECT_FALSE(second.Open(file_));
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("another Fire Lane is running on this data folder"), std::string::npos)
        << errors[0];
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        first.Close(); // the lock stays with the parent's own descriptor, shared after fork
        KeyValueStore other;
        _exit(other.Open(file_) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Close();
    ASSERT_TRUE(second.Open(file_));
    EXPECT_EQ(second.GetInt("CoinCount"), 5);
}

// A store file, or its WAL, far larger than a store of a few dozen keys can be is damage: moved
// aside unread (sparse files: nothing is written).
TEST_F(KeyValueStoreTest, OversizedFilesAreDamage) {
    System::SetClock([] { return int64_t{1700000000}; });
    for (const char* suffix : {"", "-wal"}) {
        SCOPED_TRACE(std::string("file") + suffix);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            KeyValueStore store;
            ASSERT_TRUE(store.Open(file_));
            store.SetInt("CoinCount", 5);
        }
        const fs::path big = file_.string() + suffix;
        WriteFile(big, "");
        fs::resize_file(big, 100u * 1024u * 1024u);
        log::Clear();
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("104857600 bytes, more than"), std::string::npos) << errors[0];
        EXPECT_TRUE(fs::exists(file_.string() + ".damaged-20231114-221320" + suffix));
    }
}

// Ints are 64-bit (a time after 2038 fits); a store written in the first layout, whose ints were
// 32-bit, is upgraded in place when opened with every value as it was.
TEST_F(KeyValueStoreTest, StoreOfTheFirstLayoutIsUpgradedKeepingItsValues) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        const char* sql =
            "PRAGMA journal_mode = WAL; PRAGMA application_id = 1179405142; PRAGMA user_version = 1;"
            "CREATE TABLE kv (name TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK ("
            "typeof(value) = 'text' OR (typeof(value) = 'integer' AND "
            "value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID;"
            "INSERT INTO kv VALUES ('NowTime', 1700000000), ('SelectObj', 'ItemObj2'), "
            "('Min', -2147483648);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_TRUE(ErrorLines().empty());
        EXPECT_EQ(store.GetInt64("NowTime"), 1700000000);
        EXPECT_EQ(store.GetInt("NowTime"), 1700000000);
        EXPECT_EQ(store.GetString("SelectObj"), "ItemObj2");
        EXPECT_EQ(store.GetInt("Min"), -2147483647 - 1);
        store.SetInt64("NowTime", 4102444800); // 2100-01-01
        EXPECT_EQ(store.GetInt64("NowTime"), 4102444800);
        EXPECT_EQ(store.GetInt("NowTime", -1), -1); // not an int: the default, never a wrapped value
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt64("NowTime"), 4102444800);
    EXPECT_EQ(store.All().size(), 3u);
    EXPECT_TRUE(ErrorLines().empty());
}

// Replacing a damaged store is killed at each of its steps, and then again at each step of the
// next start's recovery; the start after that must hold every value of the damaged store.
TEST_F(KeyValueStoreTest, CarryOverSurvivesAKillAtEveryStep) {
    std::string damaged;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("CoinCount", 4321);
        store.SetString("SelectObj", "ItemObj3");
        store.SetInt64("NowTime", 4102444800);
        store.Flush();
        store.SetInt("StarCount", 2); // only in the WAL
        store.Close();
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("GameProgress", 45);
        // Kept open: the copy below has a WAL beside it, as a store in use has.
        damaged = ReadFile(file_);
        damaged[18] = 0x12; // a write format SQLite refuses: readable, so its values are carried
        const fs::path original = dir_ / "original";
        fs::create_directories(original);
        WriteFile(original / "save.db", damaged);
        fs::copy_file(file_.string() + "-wal", original / "save.db-wal");
    }
    const fs::path original = dir_ / "original";
    const fs::path data = dir_ / "data";
    const fs::path save = data / "save.db";
    auto fresh = [&] {
        fs::remove_all(data);
        fs::copy(original, data);
    };
    // Runs an open in a child that kills itself at the `killAt`-th step (0: never); the steps it saw.
    auto openKilledAt = [&](int killAt) {
        int steps[2];
        EXPECT_EQ(pipe(steps), 0);
        const pid_t child = fork();
        if (child == 0) {
            int seen = 0;
            KeyValueStore::SetCarryOverHookForTests([&](std::string_view) {
                ++seen;
                (void)!write(steps[1], &seen, sizeof seen);
                if (seen == killAt) {
                    raise(SIGKILL);
                }
            });
            KeyValueStore store;
            _exit(store.Open(save) ? 0 : 1);
        }
        close(steps[1]);
        int seen = 0;
        for (int step; read(steps[0], &step, sizeof step) == sizeof step;) {
            seen = step;
        }
        close(steps[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (seen < killAt || killAt == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kill at " << killAt;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << "kill at " << killAt;
        }
        return seen;
    };
    fresh();
    const int steps = openKilledAt(0);
    ASSERT_GE(steps, 5); // written, committed, moved aside with -wal and -shm, in place
    for (int first = 1; first <= steps; ++first) {
        fresh();
        openKilledAt(first);
        const int recoverySteps = openKilledAt(0);
        for (int second = 1; second <= recoverySteps + 1; ++second) {
            SCOPED_TRACE("killed at step " + std::to_string(first) + ", then at step " +
                         std::to_string(second));
            fresh();
            openKilledAt(first);
            openKilledAt(second);
            log::Clear();
            KeyValueStore store;
            ASSERT_TRUE(store.Open(save));
            EXPECT_EQ(store.GetInt("CoinCount"), 4321);
            EXPECT_EQ(store.GetString("SelectObj"), "ItemObj3");
            EXPECT_EQ(store.GetInt64("NowTime"), 4102444800);
            EXPECT_EQ(store.GetInt("StarCount"), 2);
            EXPECT_EQ(store.GetInt("GameProgress"), 45);
            store.Close();
            EXPECT_FALSE(fs::exists(data / "save.db.carry"));
            // The damaged file is kept for inspection as it was.
            bool kept = false;
            for (auto& e : fs::directory_iterator(data)) {
                const std::string name = e.path().filename().string();
                kept = kept || (name.find(".damaged-") != std::string::npos &&
                                name.find("-wal") == std::string::npos &&
                                name.find("-shm") == std::string::npos && ReadFile(e.path()) == damaged);
            }
            EXPECT_TRUE(kept);
        }
    }
}

// A child process sets values as fast as it can and reports each completed set; it is killed at a
// random moment. Every reported set must be in the store afterwards, and the store must open cleanly.
TEST_F(KeyValueStoreTest, EveryCompletedSetSurvivesAKill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(reports[0]);
            KeyValueStore store;
            if (!store.Open(file_)) {
                _exit(2);
            }
            for (int i = 0; i < 1000000; ++i) {
                store.SetInt("int" + std::to_string(i), i);
                store.SetString("str" + std::to_string(i), "value " + std::to_string(i));
                store.SetInt("counter", i);
                if (write(reports[1], &i, sizeof i) != sizeof i) {
                    _exit(3);
                }
            }
            _exit(0);
        }
        close(reports[1]);
        // Let it get somewhere (or nowhere), then kill it mid-flight.
        const int waitFor = std::uniform_int_distribution<int>(0, 150)(random);
        int last = -1;
        int value = 0;
        while (last + 1 < waitFor && read(reports[0], &value, sizeof value) == sizeof value) {
            last = value;
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 200)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
        while (read(reports[0], &value, sizeof value) == sizeof value) {
            last = value;
        }
        close(reports[0]);

        log::Clear();
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_TRUE(ErrorLines().empty());
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(store.GetInt("int" + std::to_string(i), -1), i);
            ASSERT_EQ(store.GetString("str" + std::to_string(i)), "value " + std::to_string(i));
        }
        const int counter = store.GetInt("counter", -1);
        EXPECT_GE(counter, last);
        EXPECT_LE(counter, last + 1);
        store.DeleteAll();
    }
}

// A checkpoint asked for while flushes are held waits for ResumeFlushes (a start does not wait for the
// disk before its first frame); the value itself is committed at once and read back by another store.
TEST_F(StoreDir, AHeldFlushCheckpointsWhenResumedAndTheValueIsCommittedMeanwhile) {
    auto mainFileHolds = [&](const std::string& text) {
        std::ifstream in(file_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(text) != std::string::npos;
    };
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    store.HoldFlushes();
    store.SetString("Marker", "held-flush-marker-1");
    store.Flush();
    EXPECT_FALSE(mainFileHolds("held-flush-marker-1")) << "no checkpoint while held";
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::string read;
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM kv WHERE name = 'Marker'", -1, &st, nullptr),
                  SQLITE_OK);
        if (sqlite3_step(st) == SQLITE_ROW) {
            read = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        sqlite3_close(other);
        EXPECT_EQ(read, "held-flush-marker-1") << "committed while the checkpoint waits";
    }
    store.ResumeFlushes();
    EXPECT_TRUE(mainFileHolds("held-flush-marker-1")) << "the held checkpoint is made on resuming";

    store.SetString("Marker", "held-flush-marker-2");
    store.ResumeFlushes(); // nothing held: no checkpoint of its own
    EXPECT_FALSE(mainFileHolds("held-flush-marker-2"));
    store.Flush();
    EXPECT_TRUE(mainFileHolds("held-flush-marker-2"));
}
