// The monkey's invariants catch each broken state they name, and a scene it cannot leave stops the run.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "game/state/GlobalDataScript.h"
#include "tools/cli/Monkey.h"
#include "tools/cli/Sim.h"

namespace {

using Travane::GlobalDataScript;

// Runs each case on a fresh runner: boot, play until the checks are known to pass, break one
// thing, then look for that thing's message.
TEST(ReliabilityMonkey, EachInvariantCatchesWhatItNames) {
    struct Case {
        const char* says;
        std::function<void()> breakIt;
    };
    // The first three cases write to the store behind the game's back, so the saved value and the
    // one the game holds part ways. The last two touch the world and the store itself.
    const Case cases[] = {
        {"saved CoinCount is 100000 but the game holds",
         [] { engine::KeyValueStore::Current().SetInt("CoinCount", 100000); }},
        {"saved GameProgress is -1 but the game holds",
         [] { engine::KeyValueStore::Current().SetInt("GameProgress", -1); }},
        {"saved StarCount is 2 but the game holds 0",
         [] { engine::KeyValueStore::Current().SetInt("StarCount", 2); }},
        {"expected one \"AdMob\" object, found 2", [] { engine::World::Current().CreateObject("AdMob"); }},
        {"the store is closed", [] { engine::KeyValueStore::Current().Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::ostringstream sink;
        firelane::SimRunner runner(firelane::SimOptions{}, sink, sink);
        runner.Boot();
        runner.RunFrames(5);
        // Fixes the held value, because the StarCount case expects the exact words "the game holds
        // 0".
        GlobalDataScript::SetStarCount(0);
        firelane::MonkeyPlayer monkey(runner, firelane::MonkeyOptions{});
        // CheckInvariants answers "" when nothing is wrong. Twenty clean events first prove that
        // the message found afterwards comes from breakIt and not from play.
        for (int i = 0; i < 20; ++i) {
            monkey.Step();
            ASSERT_EQ(monkey.CheckInvariants(), "") << "before breaking, event " << i;
        }
        c.breakIt();
        EXPECT_NE(monkey.CheckInvariants().find(c.says), std::string::npos) << monkey.CheckInvariants();
        runner.Shutdown();
    }
}

TEST(ReliabilityMonkey, ASceneThatCannotBeLeftStopsTheRun) {
    std::ostringstream out, err;
    firelane::SimRunner runner(firelane::SimOptions{}, out, err);
    firelane::MonkeyOptions options;
    // The event count is far above maxStay, so the run has to end on the stay limit long before it
    // runs out of events.
    options.events = 3000;
    options.maxStay = 10; // far below the stays of a working game
    EXPECT_EQ(firelane::RunMonkey(runner, options, out, err), firelane::kSimFailed);
    EXPECT_NE(err.str().find("stuck in "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("shown buttons:"), std::string::npos) << err.str();
    runner.Shutdown();
}

} // namespace
