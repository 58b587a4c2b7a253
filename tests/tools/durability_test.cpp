// Durability of saved progress: a child process plays at random and is killed with SIGKILL at random
// moments; after each kill the store must open cleanly and hold everything the child had saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/rewards/ItemGachaScript.h"
#include "game/rewards/RouletteControlScript.h"
#include "tests/support/TempDir.h"
#include "tools/cli/Monkey.h"
#include "tools/cli/Sim.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbeKey = "DurabilityProbe";

using StoreImage = std::map<std::string, std::string>;

std::string Encode(const engine::KeyValueStore::Entry& e) {
    return e.isInt ? "i" + std::to_string(e.intValue) : "s" + e.stringValue;
}

StoreImage ReadStore(const fs::path& file, bool& damaged) {
    engine::log::Clear();
    engine::KeyValueStore store;
    StoreImage image;
    damaged = !store.Open(file);
    for (const auto& e : store.All()) {
        image[e.key] = Encode(e);
    }
    store.Close();
    for (const auto& line : engine::log::Lines()) {
        if (line.level == engine::LogLevel::Error) {
            damaged = true;
        }
    }
    return image;
}

// The child: plays on `dataDir` and, after every event, saves the event number under kProbeKey and
// reports the whole store (one line: "n key=value\tkey=value...") through `fd`, until killed.
[[noreturn]] void PlayAndReport(const fs::path& dataDir, uint32_t seed, int fd) {
    engine::log::SetEcho(false);
    std::ostringstream sink;
    firelane::SimOptions options;
    options.dataDir = dataDir;
    options.seed = seed;
    firelane::SimRunner runner(options, sink, sink);
    runner.Boot();
    firelane::MonkeyOptions monkeyOptions;
    monkeyOptions.seed = seed;
    firelane::MonkeyPlayer monkey(runner, monkeyOptions);
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    int start = store.GetInt(kProbeKey, 0);
    for (int n = start + 1;; ++n) {
        monkey.Step();
        store.SetInt(kProbeKey, n);
        std::string line = std::to_string(n);
        for (const auto& e : store.All()) {
            line += (line.size() == std::to_string(n).size() ? " " : "\t") + e.key + "=" + Encode(e);
        }
        line += "\n";
        if (::write(fd, line.data(), line.size()) < 0) {
            _exit(3);
        }
        sink.str({});
    }
}

struct Report {
    int n = 0;
    StoreImage image;
};

Report ParseReport(const std::string& line) {
    Report r;
    size_t space = line.find(' ');
    r.n = std::stoi(line.substr(0, space));
    std::stringstream rest(space == std::string::npos ? std::string() : line.substr(space + 1));
    std::string field;
    while (std::getline(rest, field, '\t')) {
        size_t eq = field.find('=');
        r.image[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return r;
}

TEST(DurabilityTest, EverySavedValueSurvivesSigkillAtRandomMoments) {
    // Children end with _exit or a kill, so only this process removes the folder.
    const test_support::TempDir temp("durability");
    const fs::path dir = temp.Path();
    std::mt19937 rng(20261223);
    constexpr int kKills = 200;
    int reportsSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            PlayAndReport(dir, static_cast<uint32_t>(kill + 1), fds[1]);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        // Most kills land while the child plays (a random moment after its first report); one in five
        // lands at a random moment from its start, during boot, whose first use of the state saves too.
        std::string buffer;
        char chunk[65536];
        auto readSome = [&] {
            ssize_t got = ::read(fds[0], chunk, sizeof chunk);
            if (got > 0) {
                buffer.append(chunk, static_cast<size_t>(got));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return false;
        };
        const bool duringBoot = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
        auto start = std::chrono::steady_clock::now();
        if (!duringBoot) {
            const auto bootLimit = start + std::chrono::seconds(30);
            while (buffer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < bootLimit) {
                readSome();
            }
            start = std::chrono::steady_clock::now();
        }
        const auto deadline =
            start + std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 100)(rng));
        while (std::chrono::steady_clock::now() < deadline) {
            readSome();
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (ssize_t got = 0; (got = ::read(fds[0], chunk, sizeof chunk)) > 0;) {
            buffer.append(chunk, static_cast<size_t>(got));
        }
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own at kill " << kill;

        // The last complete line is the last report the child finished before it was killed.
        size_t end = buffer.rfind('\n');
        bool damaged = false;
        StoreImage after = ReadStore(dir / "save.db", damaged);
        ASSERT_FALSE(damaged) << "the store did not open cleanly after kill " << kill;
        if (end == std::string::npos) {
            continue; // killed before the first report (still booting)
        }
        size_t begin = buffer.rfind('\n', end - 1);
        Report last = ParseReport(buffer.substr(begin == std::string::npos ? 0 : begin + 1,
                                                end - (begin == std::string::npos ? 0 : begin + 1)));
        ++reportsSeen;
        int probe = std::stoi(after[kProbeKey].substr(1));
        // The child may have saved one more event number after its last report, never fewer.
        ASSERT_TRUE(probe == last.n || probe == last.n + 1)
            << "kill " << kill << ": probe " << probe << ", last report " << last.n;
        if (probe == last.n) {
            // Nothing ran after the report but the next event's own sets; every reported key is there.
            for (const auto& [key, value] : last.image) {
                // The next event may have deleted a key the game deletes itself: the roulette's state
                // when a spin is paid out, the gacha's pre-roll skin when a roll ends. Nothing else is.
                bool deletable = key == Travane::RouletteControlScript::SAVE_ROULETTE_STATUS ||
                                 key == Travane::ItemGachaScript::SAVE_ROLL_SELECT_OBJ;
                ASSERT_TRUE(after.count(key) != 0 || deletable) << "kill " << kill << ": lost " << key;
            }
        }
    }
    EXPECT_GT(reportsSeen, kKills / 2) << "most kills should land after the child started reporting";
}

} // namespace
