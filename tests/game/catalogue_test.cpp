// The catalogue counts stages and skins from their files. A stage added as one more file is found by
// `levels check`, played by the game and reached by the scenario runner; a missing file inside the
// count is reported instead of shortening the game, and a root without stage files says so. A skin
// added as its files (template, materials, icon) is an item of the collection and a vehicle the game
// builds; a missing or broken skin file inside the count is reported and its vehicle still built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Catalogue.h"
#include "game/rewards/ItemCollectionScrollViewScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "host/GameHost.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempDir.h"
#include "tools/cli/Levels.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

namespace {

namespace fs = std::filesystem;
using Travane::GlobalDataScript;
namespace catalogue = Travane::catalogue;

// Each test works on its own copy of the resources, so it can add, break and delete files without
// touching the shipped ones. The catalogue, the command line tool and the game all read the root
// set here, which is why one changed file shows up in each of them.
class CatalogueStages : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(copy_.Root()); }
    // The process state is reset while the root still points at the copy, and then the default
    // root returns for the tests that follow. The copy is a member, so it outlives both steps.
    void TearDown() override {
        firelane::GameHost::ResetProcess();
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    }

    fs::path StageFile(int n) const {
        return copy_.Root() / "StagePrefab" / ("Stage" + std::to_string(n) + ".json");
    }
    // A new last stage: the layout of stage 2 under the next number.
    int AddStage() {
        // Must be read before the copy is made: the count comes from the files, so afterwards it
        // would already include the new stage. With 11 stages this gives 12.
        const int n = catalogue::StageCount() + 1;
        fs::copy_file(StageFile(2), StageFile(n));
        return n;
    }
    // `firelane levels ARGS...` in this process (it reads the resource root set above).
    static std::string Levels(std::vector<std::string> args, int& status) {
        // Takes the place of the command name in argv[0]; the real arguments follow it. It goes in
        // before the pointers are collected, since an insert could move the strings they point to.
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
    // Stops here if the shipped number changes, as the rest builds on the stage added being the
    // next one.
    ASSERT_EQ(shipped, 11);
    const int added = AddStage();
    EXPECT_EQ(catalogue::StageCount(), added);
    const std::string n = std::to_string(added);

    // Starts at a value the test does not expect, so the 0 below must come from the command. The
    // tests that expect 1 start at 0 for the same reason.
    int status = -1;
    std::string out = Levels({"check", "--model-only"}, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Stage " + n + ": ok"), std::string::npos) << out;
    // For an added stage 12 this looks for "12 stages checked: 12 ok, 0 failed".
    EXPECT_NE(out.find(n + " stages checked: " + n + " ok, 0 failed"), std::string::npos) << out;

    // The game: its level count, and the new layout played at that level.
    firelane::GameHostOptions options;
    // Fills the store before the game starts, so that the boot already finds the added level as
    // the current one.
    options.beforeStart = [added](engine::KeyValueStore& store) {
        store.SetInt("NowLevel", added);
        store.SetInt("StageNum", added);
        store.SetInt("TutorialFlg", 1);
    };
    {
        // The inner scope ends this host before the scenario runner boots a game of its own in the
        // same process.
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
    // With n = 12 the script stores NowLevel 12 and StageNum 12, boots, runs two frames and
    // expects both GameMaxLevel and StageNum to be 12. These are the checks made on the host
    // above, now through the runner.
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
    // Eleven files are left, but the count stays at 12: it follows the highest stage number, not
    // the number of files. That keeps the later stages playable and lets the check name the gap.
    EXPECT_EQ(catalogue::StageCount(), last) << "a gap does not shorten the game";
    int status = 0;
    std::string out = Levels({"check", "--model-only"}, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Stage 7: FAILED"), std::string::npos) << out;
    EXPECT_NE(out.find("StagePrefab/Stage7.json: no such stage file"), std::string::npos) << out;
}

TEST_F(CatalogueStages, ARootWithoutStageFilesHasNoLevelsAndSaysSo) {
    fs::remove_all(copy_.Root() / "StagePrefab");
    // No stages is a valid answer for the count, but the check must still fail, so that a wrong
    // root does not pass as zero stages without faults.
    EXPECT_EQ(catalogue::StageCount(), 0);
    int status = 0;
    std::string out = Levels({"check", "--model-only"}, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("no stage files StagePrefab/Stage<N>.json under"), std::string::npos) << out;
}

// Names that only look like stage files do not count: leading zeros, other extensions, no number.
TEST_F(CatalogueStages, OnlyStageFilesCount) {
    const fs::path folder = copy_.Root() / "StagePrefab";
    // Each name breaks one part of the pattern. Those with a number lie above 11, so accepting any
    // of them could raise the count: "Stage012" would read as 12 and "Stage13x" as 13.
    for (const char* name : {"Stage012.json", "Stage20.txt", "Stage.json", "Stage13x.json", "stage14.json"}) {
        fs::copy_file(StageFile(1), folder / name);
    }
    EXPECT_EQ(catalogue::StageCount(), 11);
}

// Inherits the private resource copy and its cleanup, and adds helpers that write skin files and
// look at the vehicle built from them.
class CatalogueSkins : public CatalogueStages {
protected:
    fs::path File(const std::string& relative) const { return copy_.Root() / relative; }
    static void Write(const fs::path& file, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything reads the file. An existing file is replaced entirely.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // Skin N's files: its template naming `model`, its three materials (skin 1's colours under its own
    // names) and its icon (skin 1's picture).
    void AddSkin(int n, const std::string& model) {
        // For n = 6 the files are Player/Player6.json, Materials/Player6Body.mat, Player6Cab.mat
        // and Player6Trim.mat, and Icon/Player_6.svg. Just the icon has an underscore before the
        // number.
        const std::string skin = "Player" + std::to_string(n);
        Write(File("Player/" + skin + ".json"), "{\"model\": \"" + model + "\", \"body\": \"Materials/" +
                                                    skin + "Body\", \"cab\": \"Materials/" + skin +
                                                    "Cab\", \"trim\": \"Materials/" + skin + "Trim\"}\n");
        for (const char* part : {"Body", "Cab", "Trim"}) {
            Write(File("Materials/" + skin + part + ".mat"),
                  "{\"name\": \"" + skin + part + "\", \"color\": \"#2a9d8f\", \"kind\": \"standard\"}");
        }
        fs::copy_file(File("Icon/Player_1.svg"), File("Icon/Player_" + std::to_string(n) + ".svg"));
    }
    // The body of the vehicle that template "Player/Player<n>" builds in the booted game.
    static engine::MeshRenderer* VehicleBody(firelane::GameHost& host, int n) {
        engine::GameObject* vehicle =
            host.World().Instantiate(catalogue::kSkinPrefabPrefix + std::to_string(n));
        engine::Transform* body = vehicle != nullptr ? vehicle->transform().Find("Body") : nullptr;
        return body != nullptr ? body->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    }
    static std::vector<std::string> MaterialNames(const engine::MeshRenderer& shown) {
        std::vector<std::string> names;
        for (const auto& m : shown.SharedMaterials()) {
            // An empty slot becomes an empty name instead of being left out, so the list keeps its
            // length and order when compared with Body, Cab, Trim.
            names.push_back(m != nullptr ? m->name : "");
        }
        return names;
    }
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const engine::LogLine& line : engine::log::Take()) {
            if (line.level == engine::LogLevel::Error) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

TEST_F(CatalogueSkins, AnAddedSkinIsAnItemOfTheCollectionAndAVehicleOfTheGame) {
    // The new skin must get the next free number, so the test stops unless there are exactly five
    // before it.
    ASSERT_EQ(catalogue::SkinCount(), 5) << "the collection holds five skins";
    AddSkin(6, "fire_engine_star");
    // Checked before the game boots: the catalogue sees the new files at once, without a restart
    // or a list to update.
    EXPECT_EQ(catalogue::SkinCount(), 6);

    firelane::GameHost host;
    std::string error;
    ASSERT_TRUE(host.Boot(error)) << error;
    host.Frame(1.0f / 60.0f);
    const auto& items = GlobalDataScript::ItemObjList();
    // Has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items.back()->KeyName(), "ItemObj6");
    EXPECT_EQ(items.back()->IconFile(), "Icon/Player_6");
    EXPECT_EQ(items.back()->ObjPrefab(), "Player/Player6");

    engine::MeshRenderer* shown = VehicleBody(host, 6);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->mesh.modelName, "fire_engine_star");
    // The names are the new skin's own. Its colours are the same as skin 1's, so names are what
    // tells a right material from a borrowed one.
    EXPECT_EQ(MaterialNames(*shown), (std::vector<std::string>{"Player6Body", "Player6Cab", "Player6Trim"}));

    host.World().LoadScene(catalogue::kSceneItemCollection);
    host.Frame(1.0f / 60.0f);
    host.Frame(1.0f / 60.0f);
    auto* view = host.World().FindObjectOfType<Travane::ItemCollectionScrollViewScript>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ItemList.size(), 6u) << "the collection shows a cell for the new skin";
    // Comes last so that it covers the boot, the building of the vehicle and the collection scene
    // together.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// `text` replaces the whole skin file, and `says` is a part of the one error that must follow.
struct BrokenSkinCase {
    const char* name;
    const char* text; // nullptr: the file is missing
    const char* says;
};

const BrokenSkinCase kBrokenSkins[] = {
    {"missing", nullptr, "Player/Player2.json: no such skin file under"},
    {"not JSON", "{\"model\": \"fire_engine_reel\",\n  \"body\" \"Materials/Player2Body\"}",
     "Player2.json:2: not valid JSON"},
    {"no model", "{\"body\": \"a\", \"cab\": \"b\", \"trim\": \"c\"}",
     "Player2.json: \"model\" is missing or not a name"},
    {"a model without a look",
     "{\"model\": \"hovercraft\", \"body\": \"Materials/Player2Body\", \"cab\": \"Materials/Player2Cab\", "
     "\"trim\": \"Materials/Player2Trim\"}",
     "Player/Player2.json: the model \"hovercraft\" has no look"},
};

// The base already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CatalogueBrokenSkin : public CatalogueSkins, public ::testing::WithParamInterface<BrokenSkinCase> {};

TEST_P(CatalogueBrokenSkin, IsReportedAndItsVehicleIsStillBuilt) {
    // The file is broken before the host is made, since the boot is what reads the skins and
    // reports on them.
    if (GetParam().text == nullptr) {
        fs::remove(File("Player/Player2.json"));
    } else {
        Write(File("Player/Player2.json"), GetParam().text);
    }
    firelane::GameHost host;
    std::string error;
    ASSERT_TRUE(host.Boot(error)) << error;
    // Collected right after the boot, before the vehicle is built, so exactly one report per
    // broken skin is expected from the boot alone.
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Skin 2: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
    host.Frame(1.0f / 60.0f);
    // Holds even when the file is missing: skins 3 to 5 still follow, so the gap does not shorten
    // the collection.
    EXPECT_EQ(GlobalDataScript::ItemObjList().size(), 5u) << "the skin stays in the collection";
    engine::MeshRenderer* shown = VehicleBody(host, 2);
    ASSERT_NE(shown, nullptr);
    // The vehicle does not depend on what the broken file says: the "not JSON" text names
    // fire_engine_reel and "no model" names materials a, b and c, yet each case gets this model
    // with materials named after the skin's number.
    EXPECT_EQ(shown->mesh.modelName, "fire_engine_ladder");
    EXPECT_EQ(MaterialNames(*shown), (std::vector<std::string>{"Player2Body", "Player2Cab", "Player2Trim"}));
}

// Each row runs as a test of its own, with a fresh resource copy and a fresh boot, so one broken
// file cannot affect the next case.
INSTANTIATE_TEST_SUITE_P(Files, CatalogueBrokenSkin, ::testing::ValuesIn(kBrokenSkins),
                         test_support::CaseName());

} // namespace
