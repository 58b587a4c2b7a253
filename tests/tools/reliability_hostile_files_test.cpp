// Damaged and hostile content files the other suites leave out: a missing stage layout, stage files of
// absurd size on disk, layouts linked out of the resource folder, and a text table with huge lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/stages/StageFile.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"
#include "tests/game/state_fixture.h"
#include "tests/support/TempDir.h"
#include "tools/cli/Monkey.h"
#include "tools/cli/Sim.h"

namespace fs = std::filesystem;

namespace {

using Travane::GlobalDataScript;
using Travane::LanguageScript;

// A private copy of the shipped resources that a test may damage.
class ReliabilityHostileFiles : public state_test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        engine::Resources::SetRoot(root_);
    }
    void StartGameAt(int level, uint32_t seed) {
        world_ = &engine::World::Reset(); // the fixture's frame helpers run this world
        game::ResetProcessState();
        engine::Random::Seed(seed);
        Store().SetInt("NowLevel", level);
        Store().SetInt("StageNum", level);
        Store().SetInt("TutorialFlg", 1);
        engine::World& w = engine::World::Current();
        content::Install(w);
        w.StartScene("GameMain");
        Frames(2);
    }
    // Names of the stage roots alive now ("Stage4").
    static std::vector<std::string> StageNames() {
        std::vector<std::string> out;
        for (engine::GameObject* o : engine::World::Current().AllObjects()) {
            if (!o->IsDestroyed() && o->transform().Parent() == nullptr &&
                o->GetComponent<StageControllerScript>() != nullptr) {
                out.push_back(o->Name());
            }
        }
        return out;
    }
    fs::path Stage(int n) const { return root_ / "StagePrefab" / ("Stage" + std::to_string(n) + ".json"); }

    test_support::ResourceCopy copy_;
    fs::path root_ = copy_.Root();
    fs::path outside_ = copy_.Outside();
};

// A layout that is gone, or that leads out of the resource folder, is never loaded: the file is named
// and the level plays on another layout, whatever the random pick is (a pick of the same missing
// layout used to leave the level empty).
TEST_F(ReliabilityHostileFiles, MissingOrEscapingLayoutFallsBackToAnotherStage) {
    std::ofstream(outside_ / "Stage5.json") << "{\"version\": 1}";
    fs::remove(Stage(5));
    fs::create_symlink(outside_ / "Stage5.json", Stage(5));
    fs::remove(Stage(3));
    for (int level : {3, 5}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            StartGameAt(level, seed);
            const std::vector<std::string> stages = StageNames();
            ASSERT_EQ(stages.size(), 1u);
            EXPECT_NE(stages[0], "Stage" + std::to_string(level));
            EXPECT_EQ(stages[0], "Stage" + std::to_string(GlobalDataScript::StageNum()));
            EXPECT_EQ(Store().GetInt("StageNum", -1), GlobalDataScript::StageNum());
            bool named = false;
            for (const std::string& e : TakeErrors()) {
                named = named ||
                        e.find("StagePrefab/Stage" + std::to_string(level) + ".json") != std::string::npos;
            }
            EXPECT_TRUE(named);
            Frames(10); // and the scene runs on
        }
    }
}

// Sizes far beyond any layout are refused from the file's size or the grid's shape, before anything is
// read or allocated for them, with the file named.
TEST_F(ReliabilityHostileFiles, AbsurdStageSizesAreRefusedUnread) {
    // 10,000 rows of 10,000 cells as text: a sparse file of 100 MB, never read.
    const fs::path huge = outside_ / "Huge.json";
    std::ofstream(huge).close();
    fs::resize_file(huge, 10000ull * 10002ull);
    std::vector<content::stages::StageError> errors;
    EXPECT_FALSE(content::stages::LoadStageFile(huge, errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, huge.string());
    EXPECT_NE(errors[0].message.find("100020000 bytes; at most"), std::string::npos) << errors[0].message;

    // Small files that claim a huge grid.
    struct Case {
        std::string grid;
        const char* says;
    };
    std::string tallRows = "[";
    for (int i = 0; i < 10000; ++i) {
        tallRows += std::string(i ? "," : "") + "\"#\"";
    }
    tallRows += "]";
    const Case cases[] = {
        {tallRows, "10000 rows; at most 64"},
        {"[\"" + std::string(10000, '#') + "\"]", "10000 cells"},
    };
    for (const Case& c : cases) {
        const fs::path file = outside_ / "Tall.json";
        std::ofstream(file)
            << R"({"version": 1, "input": "buttons", "grid": )" << c.grid
            << R"(, "start": {"at": [0, 0]}, "settings": {"StageArrow": [], "DestinationName": [],
            "MainCameraPosition": [0, 0, -10], "MainCameraAngle": [0, 0, 0]}})";
        errors.clear();
        EXPECT_FALSE(content::stages::LoadStageFile(file, errors).has_value()) << c.says;
        bool named = false;
        for (const auto& e : errors) {
            named = named || (e.file == file.string() && e.message.find(c.says) != std::string::npos);
        }
        EXPECT_TRUE(named) << c.says << "; got " << (errors.empty() ? "nothing" : errors[0].ToString());
    }

    // A damaged layout in the game: the stage file and its line are named, another layout is played.
    std::ofstream(Stage(2)) << "{\n  \"version\": 1,\n  \"grid\": " << tallRows << "\n}\n";
    StartGameAt(2, 7);
    bool named = false;
    for (const std::string& e : TakeErrors()) {
        named = named ||
                (e.find("Stage2.json:3") != std::string::npos && e.find("10000 rows") != std::string::npos);
    }
    EXPECT_TRUE(named);
    const std::vector<std::string> stages = StageNames();
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_NE(stages[0], "Stage2");
}

// The text table: a line of a megabyte is one row like any other; a file past the text limit is refused
// with its name and size, and every lookup then answers "" instead of failing.
TEST_F(ReliabilityHostileFiles, TextTableWithHugeLines) {
    const fs::path csv = root_ / "Framework/CSV/Language.csv";
    const std::string longText(1 << 20, 'x');
    std::ofstream(csv) << "ja0,en0\n"
                       << longText << "," << longText << "\n"
                       << std::string(100000, ',') << "\nja3,en3\n";
    LanguageScript::SetLanguageNo(1);
    engine::log::Clear();
    LanguageScript::LoadCsv();
    const std::vector<std::string>& rows = LanguageScript::StrList();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], longText);
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], "en3");
    EXPECT_TRUE(TakeErrors().empty());

    std::ofstream(csv, std::ios::trunc).close();
    fs::resize_file(csv, engine::Resources::kMaxTextBytes + 1);
    LanguageScript::LoadCsv();
    EXPECT_TRUE(LanguageScript::StrList().empty());
    EXPECT_EQ(LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::STAR_GET_TITLE), "");
    const std::vector<std::string> errors = TakeErrors();
    bool named = false;
    for (const std::string& e : errors) {
        named = named || (e.find(csv.string()) != std::string::npos &&
                          e.find(std::to_string(engine::Resources::kMaxTextBytes + 1)) != std::string::npos);
    }
    EXPECT_TRUE(named) << (errors.empty() ? "no error" : errors[0]);
}

// A resource folder that is itself a link out of the resource root is refused like a linked file.
TEST_F(ReliabilityHostileFiles, LinkedFolderOutOfTheResourcesIsRefused) {
    fs::create_directories(outside_ / "Stages");
    fs::copy_file(Stage(1), outside_ / "Stages" / "Stage1.json");
    fs::remove_all(root_ / "StagePrefab");
    fs::create_directory_symlink(outside_ / "Stages", root_ / "StagePrefab");
    EXPECT_FALSE(content::stages::StageFilePath(1).has_value());
    EXPECT_FALSE(engine::Resources::LoadText("StagePrefab/Stage1").has_value());
    StartGameAt(1, 1);
    EXPECT_TRUE(StageNames().empty()); // no layout at all: the scene runs on without one
    Frames(10);
}

// Text from outside reaches the sim's snapshots as valid UTF-8: a stage file with a non-ASCII cell
// (its error line once split the character, and the snapshot's JSON output then threw, aborting the
// monkey) and a saved string that is not UTF-8 at all.
TEST_F(ReliabilityHostileFiles, OutsideTextReachesSnapshotsAsValidUtf8) {
    std::ifstream in(Stage(1));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t row = text.find("\"grid\"");
    ASSERT_NE(row, std::string::npos);
    const size_t cell = text.find('#', row);
    ASSERT_NE(cell, std::string::npos);
    std::ofstream(Stage(1)) << text.replace(cell, 1, "\xC3\xA9");
    const fs::path data = outside_ / "data";
    firelane::SimOptions options;
    options.dataDir = data;
    {
        std::ostringstream out, err;
        firelane::SimRunner runner(options, out, err);
        firelane::SimParseError perr;
        auto script = firelane::ParseSimScript("store-str SelectObj \"\xFF\xFEx\"\nstore-int NowLevel 1\n"
                                               "store-int StageNum 1\nboot\nframes 3\ndump\n",
                                               perr);
        ASSERT_TRUE(script) << perr.message;
        EXPECT_EQ(runner.Run(*script, "utf8.sim"), firelane::kSimOk) << err.str();
        nlohmann::json snap = nlohmann::json::parse(out.str()); // throws on bytes that are not UTF-8
        EXPECT_EQ(snap["store"]["SelectObj"], "\xEF\xBF\xBD\xEF\xBF\xBDx");
        EXPECT_NE(snap["log"].dump().find("unknown cell '\xC3\xA9'"), std::string::npos)
            << snap["log"].dump();
    }
    // The monkey drains the same log lines into its summary.
    std::ostringstream out, err;
    firelane::SimRunner runner(options, out, err);
    firelane::MonkeyOptions monkey;
    monkey.events = 300;
    EXPECT_EQ(firelane::RunMonkey(runner, monkey, out, err), firelane::kSimOk) << err.str();
    EXPECT_TRUE(nlohmann::json::accept(out.str())) << out.str();
}

} // namespace

// A save file that is garbage or cut short: the game boots into its start scene on a fresh store, the
// file is named in the log and kept aside, and play saves again from there.
TEST(ReliabilityDamagedStore, GameBootsAndPlaysOnAfterADamagedSave) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"garbage",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\xA5'); }},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 3); }},
        {"header only", [](const fs::path& f) { fs::resize_file(f, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::TempDir temp("damaged-save");
        const fs::path dir = temp.Path();
        std::ostringstream sink;
        firelane::SimOptions options;
        options.dataDir = dir;
        {
            // A player with progress, so the file has pages worth damaging.
            firelane::SimRunner runner(options, sink, sink);
            runner.Boot();
            GlobalDataScript::SetCoinCount(1234);
            GlobalDataScript::SetNowLevel(4);
            for (int i = 0; i < 300; ++i) {
                engine::KeyValueStore::Current().SetString("Filler" + std::to_string(i),
                                                           std::string(200, 'f'));
            }
            runner.Shutdown();
        }
        c.damage(dir / "save.db");
        firelane::SimRunner runner(options, sink, sink);
        engine::log::Clear();
        runner.Boot();
        runner.RunFrames(30);
        nlohmann::json snap = runner.Snapshot(false);
        EXPECT_EQ(snap["scene"], "GameMain");
        EXPECT_EQ(snap["stage"]["StageNum"], 1);
        bool named = false;
        for (const auto& line : snap["log"]) {
            const std::string text = line["text"];
            named = named ||
                    (line["level"] == "error" && text.find((dir / "save.db").string()) != std::string::npos);
        }
        EXPECT_TRUE(named) << snap["log"].dump();
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // The damaged file, and beside it its own journal files when it had any.
            const std::string name = entry.path().filename().string();
            const bool journal =
                name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            aside += name.rfind("save.db.damaged-", 0) == 0 && !journal ? 1 : 0;
        }
        EXPECT_EQ(aside, 1);
        GlobalDataScript::SetCoinCount(7);
        runner.Shutdown();
        engine::KeyValueStore reopened;
        ASSERT_TRUE(reopened.Open(dir / "save.db"));
        EXPECT_EQ(reopened.GetInt("CoinCount", -1), 7);
        reopened.Close();
    }
}
