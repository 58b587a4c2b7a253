// The catalogue's stage count comes from the stage files: a stage added as one more file is found by
// `levels check`, played by the game and reached by the scenario runner; a missing file inside the
// count is reported instead of shortening the game, and a root without stage files says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "game/Catalogue.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"
#include "tools/cli/Levels.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

namespace {

namespace fs = std::filesystem;
using Travane::GlobalDataScript;
namespace catalogue = Travane::catalogue;

class CatalogueStages : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(copy_.Root()); }
    void TearDown() override {
        firelane::GameHost::ResetProcess();
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    }

    fs::path StageFile(int n) const {
        return copy_.Root() / "StagePrefab" / ("Stage" + std::to_string(n) + ".json");
    }
    // A new last stage: the layout of stage 2 under the next number.
    int AddStage() {
        const int n = catalogue::StageCount() + 1;
        fs::copy_file(StageFile(2), StageFile(n));
        return n;
    }
    // `firelane levels ARGS...` in this process (it reads the resource root set above).
    static std::string Levels(std::vector<std::string> args, int& status) {
        args.insert(args.begin(), "levels");
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        testing::internal::CaptureStdout();
        status = firelane::RunLevelsCommand(static_cast<int>(argv.size()), argv.data());
        return testing::internal::GetCapturedStdout();
    }

    test_support::ResourceCopy copy_;
};

TEST_F(CatalogueStages, AnAddedStageFileIsFoundEverywhere) {
    const int shipped = catalogue::StageCount();
    ASSERT_EQ(shipped, 11);
    const int added = AddStage();
    EXPECT_EQ(catalogue::StageCount(), added);
    const std::string n = std::to_string(added);

    int status = -1;
    std::string out = Levels({"check", "--model-only"}, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Stage " + n + ": ok"), std::string::npos) << out;
    EXPECT_NE(out.find(n + " stages checked: " + n + " ok, 0 failed"), std::string::npos) << out;

    // The game: its level count, and the new layout played at that level.
    firelane::GameHostOptions options;
    options.beforeStart = [added](engine::KeyValueStore& store) {
        store.SetInt("NowLevel", added);
        store.SetInt("StageNum", added);
        store.SetInt("TutorialFlg", 1);
    };
    {
        firelane::GameHost host(options);
        std::string error;
        ASSERT_TRUE(host.Boot(error)) << error;
        host.Frame(1.0f / 60.0f);
        EXPECT_EQ(GlobalDataScript::GameMaxLevel(), added);
        EXPECT_EQ(GlobalDataScript::StageNum(), added)
            << "a layout of its own is not replaced by a random one";
        EXPECT_NE(host.World().Find("Stage" + n), nullptr);
    }

    // The scenario runner, on the same boot.
    firelane::SimParseError parseError;
    auto script = firelane::ParseSimScript("store-int NowLevel " + n + "\nstore-int StageNum " + n +
                                               "\nstore-int TutorialFlg 1\nboot\nframes 2\n"
                                               "expect state.GameMaxLevel == " +
                                               n + "\nexpect stage.StageNum == " + n + "\n",
                                           parseError);
    ASSERT_TRUE(script.has_value()) << parseError.message;
    std::ostringstream sout, serr;
    firelane::SimRunner runner(firelane::SimOptions{}, sout, serr);
    EXPECT_EQ(runner.Run(*script, "added-stage.sim"), firelane::kSimOk) << serr.str();
}

TEST_F(CatalogueStages, AMissingFileInsideTheCountIsReported) {
    const int last = AddStage();
    fs::remove(StageFile(7));
    EXPECT_EQ(catalogue::StageCount(), last) << "a gap does not shorten the game";
    int status = 0;
    std::string out = Levels({"check", "--model-only"}, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Stage 7: FAILED"), std::string::npos) << out;
    EXPECT_NE(out.find("StagePrefab/Stage7.json: no such stage file"), std::string::npos) << out;
}

TEST_F(CatalogueStages, ARootWithoutStageFilesHasNoLevelsAndSaysSo) {
    fs::remove_all(copy_.Root() / "StagePrefab");
    EXPECT_EQ(catalogue::StageCount(), 0);
    int status = 0;
    std::string out = Levels({"check", "--model-only"}, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("no stage files StagePrefab/Stage<N>.json under"), std::string::npos) << out;
}

// Names that only look like stage files do not count: leading zeros, other extensions, no number.
TEST_F(CatalogueStages, OnlyStageFilesCount) {
    const fs::path folder = copy_.Root() / "StagePrefab";
    for (const char* name : {"Stage012.json", "Stage20.txt", "Stage.json", "Stage13x.json", "stage14.json"}) {
        fs::copy_file(StageFile(1), folder / name);
    }
    EXPECT_EQ(catalogue::StageCount(), 11);
}

} // namespace
