// Scenario scripts: parsing errors with line numbers, value paths and comparisons, exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

using namespace firelane;
using nlohmann::json;

namespace {

// Each script has one fault, and the parser must give its line and a telling part of the message.
// Parsing alone finds them all: nothing is run here.
TEST(SimScriptTest, MalformedScriptsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"boot\nfly away\n", 2, "unknown command"},
        {"# comment\n\nboot\nframes\n", 4, "takes 1"},
        {"boot\nseed 3\n", 2, "before boot"},
        {"frames 3\n", 1, "put boot first"},
        {"boot\nexpect a ~ 3\n", 2, "operator"},
        {"boot\npress \"BtnPlay\n", 2, "unterminated"},
        {"boot\nswipe 1 2 NORTH\n", 2, "UP, DOWN"},
        {"boot\nuntil mode CLEAR within\n", 2, "within"},
        {"boot\nuntil weather sunny\n", 2, "condition"},
        {"lang fr\n", 1, "ja or en"},
        {"boot\nboot\n", 2, "twice"},
    };
    for (const Case& c : cases) {
        SimParseError err;
        auto script = ParseSimScript(c.text, err);
        EXPECT_FALSE(script.has_value()) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.message.find(c.fragment), std::string::npos) << c.text << " -> " << err.message;
    }
}

// Also covers a line ending in \r\n: the argument of "lang" must come out as "ja", without the
// carriage return.
TEST(SimScriptTest, WellFormedScriptKeepsQuotedWordsAndSkipsComments) {
    SimParseError err;
    auto script = ParseSimScript(
        "lang ja\r\nboot # starts\npress \"Btn Next\"\nuntil expr state.CoinCount >= 5 within 3\n", err);
    ASSERT_TRUE(script.has_value()) << err.message;
    ASSERT_EQ(script->commands.size(), 4u);
    EXPECT_EQ(script->commands[0].args, std::vector<std::string>{"ja"});
    EXPECT_EQ(script->commands[2].args, std::vector<std::string>{"Btn Next"});
    // The args leave out the command's own name. Here they are expr, state.CoinCount, >=, 5,
    // within and 3, which makes six, and the line is the fourth of the text.
    EXPECT_EQ(script->commands[3].line, 4);
    EXPECT_EQ(script->commands[3].args.size(), 6u);
}

// Looks values up in a small hand-written snapshot, the way an expect line does: path, operator,
// then the wanted value as text.
TEST(SimValuesTest, PathsAndComparisons) {
    json snap = json::parse(R"({"store":{"CoinCount":12},"analytics":[{"name":"Start","status":"complete"}],
                                "scene":"GameMain","state":{"GameMode":"PLAY"}})");
    struct Case {
        const char* path;
        const char* op;
        const char* value;
        bool expected;
    };
    // Numbers compare by value, so 12 is above 11.5. A path may index a list or ask for its
    // length. A missing key is not 0, and an index past the end matches nothing.
    const Case cases[] = {
        {"store.CoinCount", "==", "12", true}, {"store.CoinCount", ">", "11.5", true},
        {"store.CoinCount", "<", "12", false}, {"analytics.0.name", "==", "Start", true},
        {"analytics.length", "==", "1", true}, {"analytics", "contains", "Start", true},
        {"scene", "contains", "Main", true},   {"state.GameMode", "!=", "CLEAR", true},
        {"store.Missing", "==", "0", false},   {"analytics.7.name", "==", "Start", false},
    };
    for (const Case& c : cases) {
        // Has to outlive v: LookupPath returns a pointer, and a path such as analytics.length
        // names a value that has no node of its own in snap.
        json scratch;
        const json* v = LookupPath(snap, c.path, scratch);
        // A null pointer means the path leads nowhere. It counts as false and must be tested
        // before v is dereferenced.
        bool result = v != nullptr && Compare(*v, c.op, ParseValue(c.value));
        EXPECT_EQ(result, c.expected) << c.path << " " << c.op << " " << c.value;
    }
}

// Runs a script through the binary; its exit code, and what it printed when `output` is given.
int RunSim(const std::string& text, std::string* output = nullptr, const std::string& options = "") {
    const test_support::TempDir dir("sim-test");
    const std::filesystem::path file = dir / "script.sim";
    std::ofstream(file) << text;
    // The options go before the script's path, and stderr is joined to stdout so that error
    // messages land in `output` as well.
    const std::string cmd = std::string(FIRELANE_BINARY) + " sim " + options + " " + file.string() + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    char buffer[512];
    // Reads to the end even when the caller wants no output, so the child is never stuck on a full
    // pipe or cut off while it writes.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        if (output != nullptr) {
            *output += buffer;
        }
    }
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    return WEXITSTATUS(status);
}

TEST(SimRunnerTest, ExitCodes) {
    // Booting runs one frame itself, so two more make frame 3.
    EXPECT_EQ(RunSim("boot\nframes 2\nexpect frame == 3\n"), kSimOk);
    EXPECT_EQ(RunSim("boot\nexpect frame == 99\n"), kSimFailed);
    // A condition that is still false when its time limit ends is a failed run, not a malformed
    // script.
    EXPECT_EQ(RunSim("boot\nuntil expr frame > 100000 within 0.1\n"), kSimFailed);
    EXPECT_EQ(RunSim("boot\nfrobnicate\n"), kSimMalformed);
}

// The frame rate of a run: --fps sets it (the stage scenarios run at 30, 60 and 120 this way), a
// script's fps command wins over it.
TEST(SimRunnerTest, FpsOptionSetsTheFrameRateAndTheScriptsCommandWins) {
    // The boot frame and 29 more make 30 frames: 1 s at 30 fps, but 0.5 s at 60 and 0.25 s at 120,
    // both outside the expected window.
    const std::string oneSecondAt30 = "boot\nframes 29\nexpect time > 0.99\nexpect time < 1.01\n";
    EXPECT_EQ(RunSim(oneSecondAt30, nullptr, "--fps 30"), kSimOk);
    EXPECT_EQ(RunSim(oneSecondAt30), kSimFailed) << "60 fps without the option";
    EXPECT_EQ(RunSim("fps 30\n" + oneSecondAt30, nullptr, "--fps 120"), kSimOk);
    EXPECT_EQ(RunSim("boot\n", nullptr, "--fps 0"), kSimMalformed);
}

// A timed batch runs the frames `frames` would (the boot frame and 30 more: 31/60 s of game time) and prints
// one line with its count and time; the app away runs none of them.
TEST(SimRunnerTest, TimeFramesRunsTheFramesAndPrintsTheBatchTime) {
    std::string output;
    ASSERT_EQ(RunSim("boot\ntime-frames 30\nexpect frame == 31\nexpect time > 0.51\nexpect time < 0.52\n"
                     "pause\ntime-frames 5\n",
                     &output),
              kSimOk)
        << output;
    std::vector<json> lines;
    // Cuts the output at each newline. The parse throws on a line that is not JSON, so stray text
    // in the output fails the test too.
    for (size_t at = 0, end = 0; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(json::parse(output.substr(at, end - at)));
    }
    ASSERT_EQ(lines.size(), 2u) << output;
    const json& batch = lines[0]["timed_frames"];
    EXPECT_EQ(batch["frames"], 30);
    EXPECT_EQ(batch["ran"], 30);
    EXPECT_GT(batch["ms"].get<double>(), 0.0);
    // The average is the total divided by 30, so multiplying back may differ only by rounding.
    EXPECT_NEAR(batch["ms_per_frame"].get<double>() * 30, batch["ms"].get<double>(), 1e-9);
    EXPECT_EQ(lines[1]["timed_frames"]["ran"], 0) << "no frame runs while the app is away";
}

// Checks both sides of the rule: a button that is not shown fails the run with a reason, one that
// is shown can be dragged and ends up used.
TEST(SimRunnerTest, DragOfAPieceButtonNotYetShownFailsAndSaysWhy) {
    const std::string stage4 = "store-int NowLevel 4\nstore-int StageNum 4\nstore-int TutorialFlg 1\nboot\n";
    // Stage 4 offers three of the four buttons; the stage is set up by the end of the boot frame.
    std::string output;
    // Buttons count from 0: the three on offer are 0 to 2, and 3 is the one left out.
    EXPECT_EQ(RunSim(stage4 + "drag-piece 3 3 5\n", &output), kSimFailed);
    EXPECT_NE(output.find(":5: "), std::string::npos) << output;
    EXPECT_NE(output.find("\"ImgArrow_3\" is not shown"), std::string::npos) << output;

    EXPECT_EQ(RunSim(stage4 + "drag-piece 0 3 5\nexpect pieces.0.IsUsed == true\n"), kSimOk);
}

TEST(SimRunnerTest, StoreValuesSurviveRestartOnTheSameDataFolder) {
    const test_support::TempDir temp("sim-data");
    const std::filesystem::path dir = temp / "data";
    const std::string file = (temp / "restart.sim").string();
    // The value is set once, before boot. After the restart it can only match if it was read back
    // from the data folder.
    std::ofstream(file) << "store-int CoinCount 77\nboot\nrestart\nexpect store.CoinCount == 77\n";
    std::string cmd =
        std::string(FIRELANE_BINARY) + " sim --data-dir " + dir.string() + " " + file + " >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), kSimOk);
    EXPECT_TRUE(std::filesystem::exists(dir)) << "a given data folder is kept";
}

} // namespace
