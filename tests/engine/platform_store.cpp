// The key-value store: values by type, damaged files moved aside, and durability when the app is killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/System.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the key-value store on real SQLite files, each test in a new folder of its own under
// /tmp. The damage tests build a store, close it, change its bytes by hand, reopen it, and then
// check the values, the logged errors and the file moved aside. They fix the system clock first,
// because the name of that file contains the time; the teardown resets it so no later test
// inherits it. Reading the log empties it, so each check for errors covers only what happened
// since the previous one. The last test forks a child that writes to the store and is killed.
class StoreDir : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name of
        // the folder it made.
        char pattern[] = "/tmp/firelane-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite3";
        log::Clear();
    }
    void TearDown() override {
        System::ResetForTests();
        // With an error code the cleanup reports failure instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Takes the lines out of the log, so a second call returns only errors logged after the first.
    // Keep the result in a variable when several checks need it.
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
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
    fs::path file_;
};

// Replaces the whole file. The stream closes on return, so a store opened next sees all the bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened gives an empty string, not a failure.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store with enough entries to span many pages.
void FillStore(const fs::path& file, int count) {
    KeyValueStore store;
    // A failed assertion here leaves only this helper; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(store.Open(file));
    for (int i = 0; i < count; ++i) {
        // Each value is 200 bytes of one letter, which cycles with the index: 0 gives 'a', 25
        // gives 'z', 26 gives 'a' again. 400 entries make 80,000 bytes of values.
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
    // The two strings with a zero byte need their explicit lengths, 3 + 1 + 3 = 7 and 3 + 1 + 5 =
    // 9; without them both would end at "nul" and the test would not cover embedded zeros.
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
        // The default is a text that no case stores, so a lost value cannot pass for a stored one.
        EXPECT_EQ(store.GetString(key, "default"), value);
    }
    EXPECT_EQ(store.GetInt("Max"), 2147483647);
    EXPECT_EQ(store.GetInt("Min"), -2147483647 - 1);
    // The two extra entries are the ints Max and Min.
    EXPECT_EQ(store.All().size(), cases.size() + 2);
    // Sorted by key bytes: "" first, the UTF-8 key last.
    EXPECT_EQ(store.All().front().key, "");
    EXPECT_EQ(store.All().back().key, "日本語のキー");
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* name;
        // Builds a file at the given path and spoils it; it must leave the store closed, since the
        // test reads the bytes right afterwards.
        std::function<void(const fs::path&)> damage;
        const char* reason; // part of the logged reason
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& f) { WriteFile(f, std::string(3000, 'G') + "not a database"); },
         "not a database"},
        {"truncated database",
         [](const fs::path& f) {
             FillStore(f, 400);
             // The start of the file survives with its header, while pages it refers to are gone.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         "malformed"},
        {"header only",
         [](const fs::path& f) {
             FillStore(f, 50);
             // 100 bytes is the length of the SQLite database header, so nothing of the schema or
             // the entries remains.
             fs::resize_file(f, 100);
         },
         ""},
        {"a key renamed in place, out of key order",
         [](const fs::path& f) {
             {
                 // The inner scope closes the store, so both entries are in the main file when its
                 // bytes are read below.
                 KeyValueStore store;
                 ASSERT_TRUE(store.Open(f));
                 store.SetInt("CoinCount", 978);
                 store.SetInt("ItemObj2", 1);
             }
             std::string bytes = ReadFile(f);
             const auto at = bytes.find("ItemObj2");
             ASSERT_NE(at, std::string::npos);
             // Both names have eight bytes, so record lengths and offsets stay valid and only the
             // key order is wrong.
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
             // Four bytes replace four, which keeps the stored schema text at its recorded length.
             bytes.replace(at, 4, "nama");
             WriteFile(f, bytes);
         },
         "schema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts in an empty folder, so the damaged file gets the plain name, without
        // the number added when that name is taken.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.damage(file_);
        // Taken before the open, which moves the file; compared later to show it was moved
        // unchanged.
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
        // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
        EXPECT_TRUE(ReadFile(aside) == damagedBytes);

        // The new store works and opens cleanly next time.
        store.SetInt("Fresh", 1);
        store.Close();
        ASSERT_TRUE(store.Open(file_));
        EXPECT_EQ(store.GetInt("Fresh"), 1);
        EXPECT_TRUE(ErrorLines().empty());
    }
}

TEST_F(KeyValueStoreTest, StoreWhoseHeaderRefusesWritesIsReplacedKeepingItsValues) {
    // Byte 18 of the header is the write format; above 2 SQLite reads the file but refuses writes,
    // so without a check at open every save of the session would fail.
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        store.SetInt("CoinCount", 978);
        store.SetString("SelectObj", "ItemObj2");
    }
    std::string bytes = ReadFile(file_);
    ASSERT_FALSE(fs::exists(file_.string() + "-wal")); // all in the main file
    // 0x12 is 18, well above 2, while the entries themselves stay intact and readable.
    bytes[18] = 0x12;
    WriteFile(file_, bytes);
    System::SetClock([] { return int64_t{1700000000}; });

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file_));
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("allows no writes"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("with its 2 values"), std::string::npos) << errors[0];
    EXPECT_TRUE(ReadFile(file_.string() + ".damaged-20231114-221320") == bytes);
    EXPECT_EQ(store.GetInt("CoinCount"), 978);
    EXPECT_EQ(store.GetString("SelectObj"), "ItemObj2");

    // Reading back the carried values is not enough: the replacement must also accept a write and
    // keep it across a reopen.
    store.SetInt("CoinCount", 42);
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("CoinCount"), 42);
    EXPECT_TRUE(ErrorLines().empty());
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
        // Moves the hundred entries into the main file, so the set after it is the one found only
        // in the WAL.
        live.Flush();
        live.SetString("late", "only in the WAL");
        // Both files are copied while the store is open, because SQLite normally folds the WAL
        // into the main file and deletes it when the last connection closes.
        fs::copy_file(file_, copy);
        fs::copy_file(file_.string() + "-wal", copy.string() + "-wal");
    }
    {
        // Opening for both input and output keeps the existing contents; output alone would
        // truncate the file.
        std::fstream f(copy, std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites bytes 12288 to 28671, the fourth to seventh pages of 4096 bytes. The hundred
        // values take 30,000 bytes, so the file reaches past this range.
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
        // In the second round this overwrites the new store left by the first, giving a second
        // damaged file while the clock still shows the same second.
        WriteFile(file_, std::string(2000, 'G'));
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
    }
    EXPECT_EQ(DirEntries(), (std::vector<fs::path>{"prefs.sqlite3", "prefs.sqlite3.damaged-20231114-221320",
                                                   "prefs.sqlite3.damaged-20231114-221320-2"}));
}

TEST_F(KeyValueStoreTest, OpenFailsOnlyWhenNoStoreCanBeMade) {
    // A regular file stands where the parent folder would have to be, so neither the folder nor a
    // store can be created.
    WriteFile(dir_ / "not-a-folder", "x");
    KeyValueStore store;
    EXPECT_FALSE(store.Open(dir_ / "not-a-folder" / "prefs.sqlite3"));
    EXPECT_FALSE(store.IsOpen());
    // This also empties the log, so the two errors counted below come from the get and the set on
    // the closed store, one each.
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

// A child process sets values as fast as it can and reports each completed set; it is killed at a
// random moment. Every reported set must be in the store afterwards, and the store must open cleanly.
TEST_F(KeyValueStoreTest, EveryCompletedSetSurvivesAKill) {
    const unsigned seed = std::random_device{}();
    // Names the seed in any failure, so the same random choices can be made again; the timing of
    // the processes still varies.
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
                // _exit ends the child at once, without running the rest of the tests or the exit
                // handlers it inherited from the parent.
                _exit(2);
            }
            for (int i = 0; i < 1000000; ++i) {
                store.SetInt("int" + std::to_string(i), i);
                store.SetString("str" + std::to_string(i), "value " + std::to_string(i));
                store.SetInt("counter", i);
                // Sent only after all three sets have returned, so a number read by the parent
                // stands for three completed sets.
                if (write(reports[1], &i, sizeof i) != sizeof i) {
                    _exit(3);
                }
            }
            _exit(0);
        }
        // The parent must give up its copy of the write end, or the draining loop below would
        // never see the end of the pipe.
        close(reports[1]);
        // Let it get somewhere (or nowhere), then kill it mid-flight.
        const int waitFor = std::uniform_int_distribution<int>(0, 150)(random);
        int last = -1;
        int value = 0;
        // last + 1 is the number of reports read so far. With waitFor at 3 the loop reads 0, 1 and
        // 2 and stops with last at 2; with 0 it reads nothing and the kill may come before the
        // store is even open.
        while (last + 1 < waitFor && read(reports[0], &value, sizeof value) == sizeof value) {
            last = value;
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 200)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
        // Reports sent before the kill can still be waiting in the pipe. They count as completed
        // sets, so they are read until the pipe ends.
        while (read(reports[0], &value, sizeof value) == sizeof value) {
            last = value;
        }
        close(reports[0]);

        log::Clear();
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file_));
        EXPECT_TRUE(ErrorLines().empty());
        // With no report at all last is -1 and nothing is checked here.
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(store.GetInt("int" + std::to_string(i), -1), i);
            ASSERT_EQ(store.GetString("str" + std::to_string(i)), "value " + std::to_string(i));
        }
        const int counter = store.GetInt("counter", -1);
        EXPECT_GE(counter, last);
        // The counter may be one ahead: the child can be killed after setting it but before
        // sending the report. With last at 41, both 41 and 42 are right.
        EXPECT_LE(counter, last + 1);
        // Empties the store, so values from this round cannot hide a loss in the next one.
        store.DeleteAll();
    }
}
