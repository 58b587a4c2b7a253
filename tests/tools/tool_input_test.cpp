// The subcommands against hostile command lines, scripts and data folders: every refusal is exit 2
// with a message that names the place, checked before anything runs; SIGINT and SIGTERM end the long
// runs promptly with the store intact.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/TempDir.h"
#include "tools/cli/Sim.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one run of the tool: its exit code, and stdout and stderr mixed in one string.
struct Result {
    int exit = -1;
    std::string output;
};

// Runs the tool through the shell and waits for it to end, so it suits only runs that stop by
// themselves. The SDL variables let the window commands run without a display or a sound device.
Result RunTool(const std::string& args) {
    Result r;
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(FIRELANE_BINARY) + " " + args + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    char buffer[4096];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        r.output += buffer;
    }
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    // A run killed by a signal gets 128 plus the signal's number, as in a shell, so a crash such
    // as SIGSEGV (11) shows as 139 and cannot pass for one of the tool's own exit codes.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// GoogleTest builds a new fixture for each test, so each one starts with a folder of its own.
class ToolInput : public ::testing::Test {
protected:
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before a tool reads it. Writing the same name
    // again replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    test_support::TempDir temp_{"tool-input"};
    // Must stay below temp_: members are initialized in the order they are declared, and this one
    // reads temp_.
    fs::path dir_ = temp_.Path();
};

// Every number of a script is checked before the first frame: the snapshot before the bad line is
// never printed, and the refusal names the file and the line.
TEST_F(ToolInput, ScriptNumbersOutOfRangeAreRefusedBeforeAnyFrame) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The commands are spelled correctly and only a value is out of bounds. Some do not fit their
    // type at all: 1e39 is above the largest float (about 3.4e38), 1e400 above the largest double
    // (about 1.8e308), and 2147483648 is one more than a 32-bit int holds.
    const Case cases[] = {
        {"tap 0 1e39", "world coordinate"},
        {"tap nan 0", "world coordinate"},
        {"pointer up -inf 1e308", "screen position"},
        {"drag-piece 2147483648 0 0", "piece button number from 0 to 3"},
        {"swipe 1 1 UP 1e9", "hold time"},
        {"until mode CLEAR within nan", "time limit"},
        {"until mode CLEAR within 1e400", "time limit"},
        {"frames 99999999999999999999", "frame count"},
        {"advance-clock inf", "seconds"},
        {"time-frames 0", "frame count from 1 to 100000"},
        {"time-frames 100001", "frame count from 1 to 100000"},
        {"expect store.X == [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]", "nested at most 16"},
    };
    for (const Case& c : cases) {
        const std::string file = Write("numbers.sim", std::string("boot\ndump\n") + c.line + "\n");
        Result r = RunTool("sim " + file);
        EXPECT_EQ(r.exit, 2) << c.line << "\n" << r.output;
        EXPECT_NE(r.output.find(file + ":3: "), std::string::npos) << c.line << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << "\n" << r.output;
        EXPECT_EQ(r.output.find("\"scene\""), std::string::npos) << "ran before the check: " << c.line;
    }
    const Case preBoot[] = {
        {"store-int CoinCount 99999999999", "-2147483648 to 2147483647"},
        {"seed -1", "0 to 4294967295"},
        {"clock 9223372036854775000", "0 to 253402300799"},
        {"clock -5", "0 to 253402300799"},
        {"fps 0", "rate from 1 to 1000"},
    };
    for (const Case& c : preBoot) {
        const std::string file = Write("preboot.sim", std::string(c.line) + "\nboot\n");
        Result r = RunTool("sim " + file);
        EXPECT_EQ(r.exit, 2) << c.line << "\n" << r.output;
        EXPECT_NE(r.output.find(file + ":1: "), std::string::npos) << c.line << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.line << "\n" << r.output;
    }
    // The limits themselves are accepted.
    const std::string edge = Write("edge.sim", "store-int Probe 2147483647\nclock 253402300799\nboot\n"
                                               "advance-clock 10000000\nframes 2\n"
                                               "expect store.Probe == 2147483647\n");
    Result ok = RunTool("sim " + edge);
    EXPECT_EQ(ok.exit, 0) << ok.output;
}

// Bad files, data folders and option values: exit 2 and a message saying what is wrong.
TEST_F(ToolInput, BadFilesFoldersAndOptionsAreExitTwoWithAMessage) {
    const std::string script = Write("ok.sim", "boot\nframes 1\n");
    // The padding is a comment, so the script would be valid if it were shorter. It is 5 + 1048576
    // + 1 = 1048582 bytes, six over the limit, and only its size can be the reason for the
    // refusal.
    const std::string big = Write("big.sim", "boot\n" + std::string(1024 * 1024, '#') + "\n");
    const std::string file = Write("plain-file", "x");
    fs::create_directories(dir_ / "locked" / "save.db"); // a folder where the save file should be
    struct Case {
        std::string args;
        const char* says;
    };
    // Where the fault is in an option, the script passed along is the good one, so the message can
    // only be about the option. /dev/zero never ends, so it has to be refused by its type and not
    // by reading it.
    const std::vector<Case> cases = {
        {"sim " + dir_.string(), "is not a regular file"},
        {"sim /dev/zero", "is not a regular file"},
        {"sim " + big, "at most 1048576"},
        {"sim " + dir_.string() + "/missing.sim", "No such file"},
        {"sim --monkey 5 --data-dir " + file, "is not a folder"},
        {"sim --data-dir /proc/x " + script, "cannot be created"},
        {"sim --data-dir /etc/passwd " + script, "is not a folder"},
        {"sim --data-dir " + (dir_ / "locked").string() + " " + script, "cannot open the save file"},
        {"levels --data-dir /etc/passwd check", "is not a folder"},
        {"levels --data-dir " + file + " solve 1", "is not a folder"},
        {"sim --monkey 0", "not in range 1 to 100000000"},
        {"sim --monkey 99999999999999999999", "not in range 1 to 100000000"},
        {"sim --seed 4294967296 " + script, "--seed"},
        {"levels bogus", "unknown subcommand \"bogus\"; the subcommands are check and solve"},
        {"levels solve 0", "not in range 1 to 9999"},
#ifdef FIRELANE_HAVE_SDL
        {"shot --stage 0 --out x.png", "--stage"},
        {"shot --stage -1 --out x.png", "--stage"},
        {"shot --frames -5 --out x.png", "--frames"},
        {"shot --frames 99999999999999999999 --out x.png", "--frames"},
        {"shot --data-dir " + file + " --out " + (dir_ / "x.png").string(), "is not a folder"},
        {"shot --script /dev/zero --out " + (dir_ / "x.png").string(), "is not a regular file"},
        {"play --frames 99999999999999999999", "--frames"},
        {"play --frames 0", "--frames"},
        {"play --data-dir " + file + " --frames 1", "is not a folder"},
        {"play --script /dev/zero --frames 1", "is not a regular file"},
        {"play --script " + Write("bad.sim", "boot\nfly 3\n") + " --frames 1", "bad.sim:2:"},
        {"play --script " + Write("noboot.sim", "store-int CoinCount 5\n") + " --frames 1 --data-dir " +
             (dir_ / "noboot").string(),
         "does not boot the game"},
#endif
    };
    for (const Case& c : cases) {
        Result r = RunTool(c.args);
        EXPECT_EQ(r.exit, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        // The C++ runtime prints these words when an exception goes uncaught. A refusal has to be
        // a handled error, not an abort that happens to print the right text.
        EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << c.args << "\n" << r.output;
    }
    // Each number option states its range in the help.
    const std::vector<std::pair<std::string, std::vector<const char*>>> help = {
        {"sim --help", {"1 to 100000000", "0 to 4294967295"}},
        {"levels solve --help", {"1 to 9999"}},
#ifdef FIRELANE_HAVE_SDL
        {"shot --help", {"1 to 9999", "0 to 10000000", "0 to 4294967295"}},
        {"play --help", {"1 to 1000000000", "0 to 4294967295"}},
#endif
    };
    // The same bounds appear in the refusals above, so a limit that changes has to change in the
    // help and in these lists together.
    for (const auto& [args, ranges] : help) {
        Result r = RunTool(args);
        EXPECT_EQ(r.exit, 0) << args;
        for (const char* range : ranges) {
            EXPECT_NE(r.output.find(range), std::string::npos) << args << " lacks " << range << "\n"
                                                               << r.output;
        }
    }
}

#ifdef FIRELANE_HAVE_SDL
// `play --script` runs the script on the data folder first and plays on from where it ends: what the
// script saved is in the folder, and a failed expectation stops before the window loop.
TEST_F(ToolInput, PlayGoesOnFromWhereItsScriptEnds) {
    // All three runs in this test share this folder; it is what carries the saved coins from one
    // process to the next.
    const std::string data = (dir_ / "data").string();
    const std::string script = Write("coins.sim", "store-int CoinCount 4321\nboot\nframes 2\n");
    Result played = RunTool("play --script " + script + " --frames 3 --data-dir " + data);
    EXPECT_EQ(played.exit, 0) << played.output;
    // Printed for the window loop's own three frames; the script's two are not in the count.
    EXPECT_NE(played.output.find("3 frames"), std::string::npos) << played.output;
    // Sets no coins itself, so the 4321 it expects can only come from the folder.
    const std::string check = Write("check.sim", "boot\nexpect store.CoinCount == 4321\n");
    Result kept = RunTool("sim --data-dir " + data + " " + check);
    EXPECT_EQ(kept.exit, 0) << kept.output;

    const std::string wrong = Write("wrong.sim", "boot\nexpect scene == Nowhere\n");
    Result failed = RunTool("play --script " + wrong + " --frames 3 --data-dir " + data);
    // Exit 1, not 2: the script is well formed and ran, but its expectation failed. The missing "3
    // frames" shows that the window loop was not entered.
    EXPECT_EQ(failed.exit, 1) << failed.output;
    EXPECT_EQ(failed.output.find("3 frames"), std::string::npos) << failed.output;
}
#endif

// Stage files that once crashed every tool that loads them: nesting 90,000 lists deep (the stack
// overflowed) and a non-ASCII cell (its message split the character). `levels check` refuses them
// with a readable message.
TEST_F(ToolInput, LevelsCheckRefusesDeepAndNonAsciiStagesReadably) {
    // The three pieces make one stage file: grid rows go between head and tail, the StageArrow
    // value between tail and end. Each case can then spoil one spot and leave the rest the same.
    const std::string head = R"({"version": 1, "input": "buttons", "grid": [)";
    const std::string tail = R"(], "start": {"at": [0, 0]}, "settings": {"StageArrow": )";
    const std::string end =
        R"(, "DestinationName": [], "MainCameraPosition": [0, 0, 0], "MainCameraAngle": [0, 0, 0]}})";
    // The 90,000 brackets are never closed. The answer must still be about the depth, so the
    // reader has to stop at the limit instead of going on to the missing ends.
    const std::string deep = Write("deep.json", head + "\"#\"" + tail + std::string(90000, '[') + end);
    // The accented letter is two bytes in UTF-8, C3 A9. It is the second cell of the first row,
    // hence (1, 0), and the message has to quote both bytes together.
    const std::string accent = Write("accent.json", head + "\"#\xC3\xA9#\"" + tail + "[]" + end);
    for (const auto& [file, says] : {std::pair{deep, "nest more than 16 levels"},
                                     std::pair{accent, "unknown cell '\xC3\xA9' at (1, 0)"}}) {
        Result r = RunTool("levels check --model-only " + file);
        // A stage that does not pass the check gives exit 1; exit 2 is what the tests above expect
        // for bad command lines and unusable files.
        EXPECT_EQ(r.exit, 1) << r.output;
        EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
        EXPECT_TRUE(engine::text::IsValidUtf8(r.output)) << r.output;
    }
}

// SIGTERM or SIGINT in the middle of a long run: the tool stops within moments, exits 128 + the
// signal, and the save file opens with what was saved, not moved aside.
TEST_F(ToolInput, StopSignalsEndLongRunsPromptlyWithTheStoreIntact) {
    // The coins are set on the first line, ahead of ten million frames that are meant to be still
    // running when the signal arrives.
    const std::string script = Write("long.sim", "store-int CoinCount 4321\nboot\nframes 10000000\n");
    struct Case {
        const char* name;
        // The words DATA and OUT are replaced by real paths when the child's argument list is
        // built.
        std::vector<std::string> args;
        int signal;
        bool coins; // the run saved CoinCount 4321 before the long part
    };
    std::vector<Case> cases = {
        {"sim script", {"sim", "--data-dir", "DATA", script}, SIGTERM, true},
        {"sim script", {"sim", "--data-dir", "DATA", script}, SIGINT, true},
        {"monkey", {"sim", "--monkey", "100000000", "--data-dir", "DATA"}, SIGTERM, false},
#ifdef FIRELANE_HAVE_SDL
        {"shot", {"shot", "--script", script, "--data-dir", "DATA", "--out", "OUT"}, SIGTERM, true},
        {"shot", {"shot", "--script", script, "--data-dir", "DATA", "--out", "OUT"}, SIGINT, true},
        {"play", {"play", "--data-dir", "DATA"}, SIGTERM, false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.signal));
        const fs::path data = dir_ / "data";
        // The cases share one folder name. Without this, coins saved by an earlier case could make
        // a later one pass.
        fs::remove_all(data);
        std::vector<std::string> args = {FIRELANE_BINARY};
        for (const std::string& a : c.args) {
            args.push_back(a == "DATA" ? data.string() : a == "OUT" ? (dir_ / "out.png").string() : a);
        }
        // Forks directly instead of using RunTool, which waits for the end and never learns the
        // tool's process id. The signal has to reach the tool itself, not a shell around it.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Holds pointers into the strings of args, which stay alive and unchanged until execv
            // replaces the process. The list must end with a null pointer.
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Output goes to a file because nobody reads it while the tool runs; a pipe could fill
            // up and block it. O_TRUNC drops what the previous case wrote.
            int output = ::open((dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(output, 1);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Long enough to be well inside the run (boot takes a fraction of a second).
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(pid, c.signal);
        // Timed from the signal, so the 1.5 s of running before it does not count against the
        // limit.
        const auto sent = std::chrono::steady_clock::now();
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, and its process id once it
        // has ended and status is filled in.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            // Kills and reaps the child before giving up, so that no process is left running on
            // the test's folder. FAIL then leaves the whole test, and the remaining cases are not
            // tried.
            if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(10)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                FAIL() << "still running 10 s after the signal";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The tool has to catch the signal and exit by itself. Dying from the signal's default
        // action would show here as not exited, even though a shell reports both the same way.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        // That is 143 for SIGTERM (15) and 130 for SIGINT (2).
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        if (std::string(c.name) == "monkey") {
            // The summary of the events run so far, saying what stopped them.
            std::ifstream in(dir_ / "stdout.txt");
            std::string summary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(summary.find("\"stoppedBy\":\"SIGTERM\""), std::string::npos) << summary;
        }
        if (!fs::exists(data / "save.db")) {
            continue; // levels runs save in subfolders, and may not have reached one
        }
        engine::log::Clear();
        engine::KeyValueStore store;
        // Opened in this process only after the tool has been reaped, so the two never hold the
        // file at the same time.
        ASSERT_TRUE(store.Open(data / "save.db"));
        if (c.coins) {
            EXPECT_EQ(store.GetInt("CoinCount", -1), 4321);
        }
        store.Close();
        // Looked at after the open above, so it covers a file set aside by the tool as well as one
        // set aside by that open.
        for (const auto& entry : fs::directory_iterator(data)) {
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
        }
    }
}

} // namespace
