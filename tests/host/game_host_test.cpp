// The mid-end: a boot is a fresh process whatever the run before it left behind, the save survives a
// shutdown and the next boot, an unusable data folder fails the boot with its name, and leaving the
// foreground is delivered in frames of length zero with no game time passing while away.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/System.h"
#include "game/Catalogue.h"
#include "game/state/GlobalDataScript.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"

namespace {

using firelane::GameHost;
using firelane::GameHostOptions;
using Travane::GlobalDataScript;

class PauseLog : public engine::Behaviour {
    ENGINE_COMPONENT(PauseLog)
public:
    std::vector<std::pair<bool, float>> calls; // paused, the frame's delta time
    void OnApplicationPause(bool paused) override {
        calls.emplace_back(paused, gameObject().world().time().deltaTime);
    }
};

class GameHostTest : public ::testing::Test {
protected:
    void TearDown() override { GameHost::ResetProcess(); }
    GameHostOptions Options() const {
        GameHostOptions o;
        o.dataDir = dir_.Path();
        o.language = engine::System::Language::English;
        return o;
    }
    test_support::TempDir dir_{"host"};
};

TEST_F(GameHostTest, BootsTheStartSceneOnAFreshProcessAndKeepsTheSave) {
    // What a run before may leave behind: a quit request, another clock, game state, a world.
    engine::System::Quit();
    engine::System::SetClock([] { return int64_t{5}; });
    GlobalDataScript::SetGameMaxLevel(99);
    engine::World::Current().CreateObject("Leftover");

    GameHost host(Options());
    std::string error;
    ASSERT_TRUE(host.Boot(error)) << error;
    EXPECT_FALSE(host.QuitRequested());
    EXPECT_NE(engine::System::Now(), 5);
    EXPECT_EQ(engine::System::ProductName(), Travane::catalogue::kProductName);
    EXPECT_EQ(engine::World::Current().Find("Leftover"), nullptr);
    EXPECT_EQ(host.World().SceneName(), Travane::catalogue::kSceneGameMain);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(host.Frame(1.0f / 60.0f));
    }
    EXPECT_EQ(host.FrameCount(), 3);
    EXPECT_EQ(GlobalDataScript::GameMaxLevel(), Travane::catalogue::StageCount());
    engine::KeyValueStore::Current().SetInt("CoinCount", 1234);
    host.Shutdown();
    EXPECT_FALSE(engine::KeyValueStore::Current().IsOpen());
    EXPECT_FALSE(host.Frame(1.0f / 60.0f)) << "no frames after shutdown";

    ASSERT_TRUE(host.Boot(error)) << error;
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("CoinCount", 0), 1234);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "save.db"));
}

TEST_F(GameHostTest, AnUnusableDataFolderFailsTheBootWithItsName) {
    std::ofstream(dir_ / "file") << "not a folder";
    GameHostOptions options = Options();
    options.dataDir = dir_ / "file";
    GameHost host(options);
    std::string error;
    EXPECT_FALSE(host.Boot(error));
    EXPECT_NE(error.find((dir_ / "file").string()), std::string::npos) << error;
    EXPECT_FALSE(host.Booted());
    EXPECT_FALSE(host.Frame(1.0f / 60.0f));
}

TEST_F(GameHostTest, PauseAndResumeAreDeliveredInZeroLengthFramesWithNoTimeAway) {
    GameHostOptions options = Options();
    options.installContent = false;
    GameHost host(options);
    std::string error;
    ASSERT_TRUE(host.Boot(error)) << error;
    constexpr float kDt = 1.0f / 60.0f;
    auto* log = host.World().CreateObject("Log")->AddComponent<PauseLog>();
    host.Frame(kDt);
    const float before = host.World().time().time;

    host.SetPaused(true);
    host.SetPaused(true); // told twice, delivered once
    EXPECT_TRUE(host.Frame(kDt));
    EXPECT_FALSE(host.Frame(kDt)) << "away: no frames";
    EXPECT_FALSE(host.Frame(kDt));
    host.SetPaused(false);
    EXPECT_TRUE(host.Frame(kDt));
    EXPECT_FLOAT_EQ(host.World().time().time, before) << "no game time passes while away";
    EXPECT_TRUE(host.Frame(kDt));
    EXPECT_FLOAT_EQ(host.World().time().time, before + kDt);
    EXPECT_EQ(log->calls, (std::vector<std::pair<bool, float>>{{true, 0.0f}, {false, 0.0f}}));
}

} // namespace
