// The game scene's start-up and level loading in the real frame loop, the stage object tree the builder
// makes, a broken stage file, and a repeatable run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "content/Content.h"
#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/Catalogue.h"
#include "game/puzzle/RoadScript.h"
#include "game/stage/GameMainScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/DestinationScript.h"
#include "tests/game/state_fixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/ShippedStages.h"
#include "tests/support/TempDir.h"
#include "tools/cli/Levels.h"
#include "tools/cli/Sim.h"

namespace {

using Travane::GlobalDataScript;

// Fixture that runs the real game scene in the current world and finds the stage and its vehicle
// by their place in the object tree. SetUp puts the analytics fake in place before the scene
// starts, so its first events are recorded. A test that needs another saved state writes it to the
// store before StartGame(), because the scene reads it while starting.
class LevelsGameMain : public state_test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        // The fake is shared with the engine's services and also kept here, so a test can read
        // what the game sent.
        analytics_ = std::make_shared<test_support::FakeAnalytics>();
        engine::Services::SetAnalytics(analytics_);
    }
    // Installs the content before the scene that needs it, then runs two frames, after which the
    // tests expect the stage to be loaded.
    void StartGame() {
        engine::World& w = engine::World::Current();
        content::Install(w);
        w.StartScene("GameMain");
        Frames(2);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::World::Current().RunFrame(1.0f / 60.0f);
        }
    }
    // Root objects carrying a stage controller, alive now.
    static std::vector<engine::GameObject*> Stages() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : engine::World::Current().AllObjects()) {
            // A level load replaces the stage, so destroyed objects are skipped to keep the old
            // one from being counted beside the new. The parent test leaves out controllers
            // further down a tree.
            if (!o->IsDestroyed() && o->transform().Parent() == nullptr &&
                o->GetComponent<StageControllerScript>() != nullptr) {
                out.push_back(o);
            }
        }
        return out;
    }
    // Gives null unless exactly one stage is alive and it has a child "Player", so a leftover
    // second stage also fails the tests that ask for the vehicle.
    static engine::GameObject* Vehicle() {
        auto stages = Stages();
        if (stages.size() != 1) {
            return nullptr;
        }
        engine::Transform* t = stages[0]->transform().Find("Player");
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    std::shared_ptr<test_support::FakeAnalytics> analytics_;
};

TEST_F(LevelsGameMain, SecondEntryMakesNoSecondAdObjectAndNextLoadsTheLevel) {
    StartGame();
    engine::World& w = engine::World::Current();
    // A result button writes NEXT before the switch: the scene's first frame loads a second time.
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
    w.LoadScene("GameMain");
    Frames(3);
    int ads = 0;
    for (engine::GameObject* o : w.AllObjects()) {
        // Counts by name over all objects, because Find would return one match and hide a
        // duplicate.
        ads += (!o->IsDestroyed() && o->Name() == "AdMob") ? 1 : 0;
    }
    EXPECT_EQ(ads, 1);
    // NEXT is a request that the scene has to consume: once the level is loaded the mode is back
    // at PLAY.
    EXPECT_EQ(GlobalDataScript::GameMode(), GlobalDataScript::E_GAME_MODE::PLAY);
    // Two loads in a row must still leave a single stage, with the earlier one gone.
    EXPECT_EQ(Stages().size(), 1u);
    EXPECT_NE(Vehicle(), nullptr);
}

TEST_F(LevelsGameMain, FirstStartWithAnEmptyStore) {
    StartGame();
    engine::World& w = engine::World::Current();
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(Stages().size(), 1u);
    EXPECT_EQ(Stages()[0]->Name(), "Stage1");
    engine::GameObject* overlay = w.Find("TutorialOverlay");
    ASSERT_NE(overlay, nullptr); // shown: Find sees active objects only
    engine::GameObject* vehicle = Vehicle();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->Tag(), "Player");
    // At the start marker of stage 1, cell (2, 0), which is hidden once found.
    EXPECT_EQ(vehicle->transform().Position(), (engine::Vec3{2, 0, 0}));
    EXPECT_EQ(w.FindWithTag("PlayerPos"), nullptr);
    // The default of -1 tells a key that was never written from one stored as 0, which matters for
    // VibeSelect below.
    EXPECT_EQ(Store().GetInt("ItemObj1", -1), 1);
    EXPECT_EQ(Store().GetInt("VibeSelect", -1), 0);
    EXPECT_EQ(GlobalDataScript::GameMaxLevel(), Travane::catalogue::StageCount());
    EXPECT_EQ(GlobalDataScript::GameMaxLevel(), 11); // the shipped stage files
    EXPECT_EQ(GlobalDataScript::GachaPrice().size(), 10u);
    EXPECT_EQ(GlobalDataScript::RouletteItemNum()[5], 500);
    // Checked first because back() on an empty list is undefined.
    ASSERT_FALSE(analytics_->Events().empty());
    EXPECT_EQ(analytics_->Events().back().name, "Start");
    ASSERT_NE(w.Find("AdMob"), nullptr);
}

TEST_F(LevelsGameMain, TutorialOverlayShownOnLevelOneUntilTheNextLevelLoads) {
    StartGame();
    engine::World& w = engine::World::Current();
    ASSERT_NE(w.Find("TutorialOverlay"), nullptr);
    // A retry of level 1 shows it again and keeps the tutorial running.
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
    // NEXT loads the level that NowLevel names; as that was not changed here, the same level
    // starts again.
    Frames(2);
    EXPECT_NE(w.Find("TutorialOverlay"), nullptr);
    EXPECT_EQ(Store().GetInt("TutorialFlg", -1), 0);
    // The next level hides it and ends the tutorial for good.
    GlobalDataScript::SetNowLevel(2);
    // The level is already set when the frames below act on NEXT, so this load moves to level 2
    // instead of repeating level 1.
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
    Frames(2);
    EXPECT_EQ(w.Find("TutorialOverlay"), nullptr);
    // The stored flag goes from 0 to 1 here, and it is what outlasts the return to level 1 further
    // down.
    EXPECT_EQ(Store().GetInt("TutorialFlg", -1), 1);
    // at() throws if no stage is alive, where an index would read past the end.
    EXPECT_EQ(Stages().at(0)->Name(), "Stage2");
    // Level 1 again later: the overlay stays hidden.
    GlobalDataScript::SetNowLevel(1);
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
    Frames(2);
    EXPECT_EQ(w.Find("TutorialOverlay"), nullptr);
    EXPECT_EQ(Store().GetInt("TutorialFlg", -1), 1);
}

TEST_F(LevelsGameMain, LevelsBeyondTheLayoutsTakeAndKeepARandomOne) {
    // Level 12 is one past the eleven shipped layouts, so the saved stage number has no file and
    // the game must choose another from 1 to 11.
    Store().SetInt("NowLevel", 12);
    Store().SetInt("StageNum", 12);
    Store().SetInt("TutorialFlg", 1);
    StartGame();
    // The choice is random, so the test checks its range and that the store, the global and the
    // object's name agree, not a fixed number.
    int stage = GlobalDataScript::StageNum();
    EXPECT_GE(stage, 1);
    EXPECT_LE(stage, GlobalDataScript::GameMaxLevel());
    // The chosen number must replace the saved 12; the retry below depends on the choice being
    // kept.
    EXPECT_EQ(Store().GetInt("StageNum", -1), stage);
    ASSERT_EQ(Stages().size(), 1u);
    EXPECT_EQ(Stages()[0]->Name(), "Stage" + std::to_string(stage));
    // A retry replays the same layout.
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
    Frames(2);
    EXPECT_EQ(GlobalDataScript::StageNum(), stage);
    ASSERT_EQ(Stages().size(), 1u);
    EXPECT_EQ(Stages()[0]->Name(), "Stage" + std::to_string(stage));
}

TEST_F(LevelsGameMain, UnknownSelectedSkinDrivesTheFirstOne) {
    // The selection names an item without a skin of its own; the vehicle must still appear, with
    // the first skin.
    Store().SetString("SelectObj", "ItemObj9");
    StartGame();
    engine::GameObject* vehicle = Vehicle();
    ASSERT_NE(vehicle, nullptr);
    engine::Transform* body = vehicle->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    // The material's name shows which skin was built: the first slot of skin 1 is "Player1Body".
    EXPECT_EQ(body->gameObject().GetComponent<engine::MeshRenderer>()->SharedMaterial()->name, "Player1Body");
}

TEST_F(LevelsGameMain, StageTreeAsTheScriptsExpectIt) {
    StartGame();
    engine::GameObject* stage = Stages().at(0);
    EXPECT_EQ(stage->transform().Position(), (engine::Vec3{0, 0, 0}));
    int pieceTiles = 0;
    for (RoadScript* road : stage->GetComponentsInChildren<RoadScript>(true)) {
        // These children are looked up by name, so renaming one in the builder breaks the tree the
        // scripts expect, on plain road as well as on piece tiles.
        for (const char* child : {"Plane", "WhitePlane", "RayHitBox"}) {
            EXPECT_NE(road->transform().Find(child), nullptr) << road->gameObject().Name() << " " << child;
        }
        // Road objects are on IgnoreRaycast while the hit boxes of piece tiles are on Default, so
        // a ray that respects the layers can meet the box without being stopped by the road.
        EXPECT_EQ(road->gameObject().GetLayer(), engine::Layer::IgnoreRaycast);
        // Each road has a child called RayHitBox, but the member is set on piece tiles alone, so
        // the member is what tells the two apart.
        if (road->RayHitBox) {
            ++pieceTiles;
            // The suffix is that of a material instance, as opposed to the shared "Road" material.
            EXPECT_EQ(road->FirstMaterial->name, "Road (Instance)");
            EXPECT_EQ(road->RayHitBox->Tag(), "PieceRoad");
            EXPECT_EQ(road->RayHitBox->GetLayer(), engine::Layer::Default);
        }
    }
    // Stage 1 has a single piece tile. The count also shows that the checks inside the branch
    // above really ran.
    EXPECT_EQ(pieceTiles, 1);
    // The burning house's trigger is centred on the road cell (5, 3) next to it.
    auto houses = stage->GetComponentsInChildren<DestinationScript>(true);
    ASSERT_EQ(houses.size(), 1u);
    EXPECT_EQ(houses[0]->gameObject().Tag(), "Destination");
    // The offset is compared with a small tolerance, unlike the whole-number positions elsewhere
    // in this test, which are compared exactly.
    EXPECT_NEAR(houses[0]->MyColliderOffSet.x, 5.0f, 1e-5f);
    EXPECT_NEAR(houses[0]->MyColliderOffSet.y, 3.0f, 1e-5f);
    // Failure zones around the road: beside the start column, none on the road or the house.
    engine::World& w = engine::World::Current();
    int zones = 0;
    for (engine::GameObject* z : w.FindGameObjectsWithTag("Failde")) {
        ++zones;
        engine::Vec3 p = z->transform().Position();
        // The start column is x = 2 with y from 0 to 3. A zone at (1, 2) or (2, 4) is accepted,
        // one at (2, 2) is not.
        EXPECT_FALSE(p.x == 2 && p.y >= 0 && p.y <= 3) << p.x << "," << p.y;
        EXPECT_EQ(z->GetLayer(), engine::Layer::IgnoreRaycast);
    }
    // The loop above would pass with no zones at all, so a minimum number is required too.
    EXPECT_GT(zones, 8);
}

TEST_F(LevelsGameMain, BrokenStageFileIsReportedAndNeverCrashes) {
    const test_support::TempDir root("levels-broken");
    // The directory mirrors the template path, so the loader finds this file as stage 1.
    std::filesystem::create_directories(root / "StagePrefab");
    std::ofstream(root / "StagePrefab" / "Stage1.json")
        << "{\n  \"version\": 1,\n  \"grid\": [\"#\" \"#\"]\n}\n";
    // The root has to change before StartGame(), because the stage file is read while the scene
    // starts. The comma missing between the two grid rows is on the file's third line, hence
    // "Stage1.json:3" below.
    engine::Resources::SetRoot(root.Path());
    StartGame();
    EXPECT_TRUE(Stages().empty());
    bool named = false;
    for (const std::string& e : TakeErrors()) {
        // Both parts must be in the same message: the place alone or the reason alone does not
        // count.
        named = named || (e.find("Stage1.json:3") != std::string::npos &&
                          e.find("not valid JSON") != std::string::npos);
    }
    EXPECT_TRUE(named);
    Frames(30); // the scene keeps running without a stage
}

// The same stage, placements and frame times give the same final snapshot twice.
TEST(LevelsDeterminism, SameRunSameSnapshot) {
    // Each run boots its own runner and shuts it down before returning, so the second starts
    // afresh and not from the first one's world.
    auto run = [] {
        std::ostringstream out, err;
        firelane::SimRunner runner({}, out, err);
        runner.Boot();
        // Level 9 is reached by the same request a result button makes: set the level, then NEXT,
        // then let frames run.
        GlobalDataScript::SetNowLevel(9);
        GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
        runner.RunFrames(3);
        std::string e;
        // Each swipe names a tile, a direction and a duration. The frames between swipes let the
        // game handle one placement before the next, and `e` carries the reason when one is
        // refused.
        EXPECT_TRUE(runner.Swipe(4, 6, "RIGHT", 0.3f, e)) << e;
        runner.RunFrames(2);
        EXPECT_TRUE(runner.Swipe(7, 6, "DOWN", 0.3f, e)) << e;
        runner.RunFrames(2);
        EXPECT_TRUE(runner.Swipe(1, 2, "UP", 0.3f, e)) << e;
        runner.RunFrames(2);
        EXPECT_TRUE(runner.Press("BtnPlay", e)) << e;
        // Enough frames for the vehicle to finish, so the snapshots compare completed runs.
        runner.RunFrames(720);
        nlohmann::json snap = runner.Snapshot(false);
        runner.Shutdown();
        return snap;
    };
    nlohmann::json first = run();
    nlohmann::json second = run();
    // Without this, two runs that went wrong in the same way would also count as equal.
    EXPECT_EQ(first["state"]["GameMode"], "CLEAR");
    EXPECT_EQ(first["stage"], second["stage"]);
    EXPECT_EQ(first["player"], second["player"]);
    EXPECT_EQ(first["state"], second["state"]);
    EXPECT_EQ(first["frame"], second["frame"]);
}

// The model's answer for every shipped stage, played in the real headless game through the pointer
// input: the fewest-piece placement the search puts first clears (no other candidate needed), about
// when the model says, and the run with no piece fails in the game as in the model.
TEST(LevelsTool, ModelAnswersOfEveryShippedStageClearInTheGame) {
    // The root is set explicitly because it is global, and another test in this program points it
    // at a temporary directory.
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    const int stages = Travane::catalogue::StageCount();
    for (int n = 1; n <= stages; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        ASSERT_TRUE(content::stages::StageFilePath(n).has_value());
        auto def = test_support::ShippedStage(n);
        ASSERT_TRUE(def.has_value());
        content::stages::SolveResult r = content::stages::SolveStage(*def);
        ASSERT_TRUE(r.solvable);
        // The model runs the same placements that the game gets below, so the two results can be
        // compared directly.
        content::stages::RunResult model = content::stages::SimulateRun(*def, r.placements);
        // The answer must not rely on a bend that the engine reaches while it is still turning
        // from the one before.
        EXPECT_TRUE(model.tightBends.empty());
        firelane::GameRun game = firelane::RunInGame(n, r.placements, 30.0);
        EXPECT_TRUE(game.cleared) << game.error;
        EXPECT_FALSE(game.failed);
        // The model and the game may differ by at most 0.1 s on when the stage clears.
        EXPECT_NEAR(game.seconds, model.time, 0.1);
        // Here "not Clear" is enough, so a run that ends in some other way than failing is
        // accepted, in the model and in the game.
        EXPECT_NE(r.noPieceRun.outcome, content::stages::RunResult::Outcome::Clear);
        firelane::GameRun none = firelane::RunInGame(n, {}, 30.0);
        EXPECT_FALSE(none.cleared);
    }
}

// The level tool's game run: the solution clears, no pieces fail.
TEST(LevelsTool, RunInGameClearsWithTheSolutionAndFailsWithout) {
    // A placement is x, y, direction, button. The second one puts direction 0, which is UP, on
    // tile (2, 3) with button 2.
    firelane::GameRun solved = firelane::RunInGame(3, {{6, 3, 2, 0}, {2, 3, 0, 2}}, 30.0);
    EXPECT_TRUE(solved.cleared) << solved.error;
    EXPECT_FALSE(solved.failed);
    firelane::GameRun empty = firelane::RunInGame(3, {}, 30.0);
    // Stricter than in the test above: this run has to end in failure, not merely without
    // clearing.
    EXPECT_TRUE(empty.failed) << empty.error;
    EXPECT_FALSE(empty.cleared);
}

} // namespace

namespace {

// Runs the built program through the shell and returns its output, with the error stream merged in
// so that messages can be searched too. `status` receives what pclose gives, which is 0 when the
// program exits with 0, or -1 if the pipe could not be opened. `args` reaches the shell as
// written.
std::string RunTool(const std::string& args, int& status) {
    std::string cmd = std::string(FIRELANE_BINARY) + " " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    char buf[4096];
    // fgets hands out long lines in pieces; appending them restores the text unchanged.
    while (pipe != nullptr && fgets(buf, sizeof buf, pipe) != nullptr) {
        out += buf;
    }
    // The output is read to its end first, then pclose waits for the program and yields its
    // status.
    status = pipe != nullptr ? pclose(pipe) : -1;
    return out;
}

TEST(LevelsTool, CheckProvesEveryShippedStageAndSolvePrintsJson) {
    int status = 0;
    std::string out = RunTool("levels check", status);
    EXPECT_EQ(status, 0) << out;
    const std::string stages = std::to_string(Travane::catalogue::StageCount());
    // Both numbers come from the catalogue, so a new stage needs no change here. With eleven
    // stages the line reads "11 stages checked: 11 ok, 0 failed".
    EXPECT_NE(out.find(stages + " stages checked: " + stages + " ok, 0 failed"), std::string::npos) << out;
    out = RunTool("levels solve 1 --json", status);
    EXPECT_EQ(status, 0) << out;
    // The whole output is compared, so the order of keys, the form of numbers such as 2.0 and the
    // final newline are all fixed by this test.
    EXPECT_EQ(out,
              "{\"stage\":1,\"solvable\":true,\"input\":\"buttons\",\"placements\":[{\"x\":2.0,\"y\":3.0,"
              "\"dir\":\"RIGHT\",\"button\":0}]}\n");
    // Stages count from 1, so 0 must be refused with a non-zero status.
    out = RunTool("levels solve 0", status);
    EXPECT_NE(status, 0);
}

TEST(LevelsTool, CheckReportsABrokenFileWithItsLine) {
    const test_support::TempDir dir("levels-bad");
    const std::filesystem::path file = dir / "bad.json";
    // The grid is on the fourth line of this text. Its only row is y = 0 and the Q is its second
    // cell, which gives ":4" and (1, 0) in the message.
    std::ofstream(file) << "{\n  \"version\": 1,\n  \"input\": \"buttons\",\n  \"grid\": [\"#Q#\"]\n}\n";
    int status = 0;
    std::string out = RunTool("levels check " + file.string(), status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(file.string() + ":4: unknown cell 'Q' at (1, 0)"), std::string::npos) << out;
}

} // namespace
