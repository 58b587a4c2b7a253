// Analytics: the progression events, the login-day choice, "NowTime" at start and at pause and
// resume, and the analytics objects of the game scene made once per process.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "content/Content.h"
#include "content/scenes/SceneParts.h"
#include "engine/platform/ServicesPump.h"
#include "game/services/FirebaseAnalyticsScript.h"
#include "game/services/GAManagerScript.h"
#include "game/services/RegisterLocalPushNotificationScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/game/state_fixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

namespace {

class StateAnalytics : public state_test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        analytics_ = std::make_shared<test_support::FakeAnalytics>();
        engine::Services::SetAnalytics(analytics_);
    }
    // A scene object carrying the analytics scripts, as the game scene makes it.
    engine::GameObject* MakeManager() {
        engine::GameObject* go = engine::World::Current().CreateObject("GAManager");
        go->AddComponent<GAManagerScript>();
        go->AddComponent<FirebaseAnalyticsScript>();
        return go;
    }
    static void Frame() { engine::World::Current().RunFrame(1.0f / 60.0f); }
    static void Pause(bool paused) {
        engine::World::Current().SetPaused(paused);
        engine::World::Current().RunFrame(0.0f);
    }
    std::shared_ptr<test_support::FakeAnalytics> analytics_;
};

TEST_F(StateAnalytics, LoginEventByWholeDaysSinceTheLastVisit) {
    struct Case {
        int64_t elapsed;
        const char* event; // "" for none
    };
    const Case cases[] = {
        {0, "OneDay_LoginLevel"},
        {86399, "OneDay_LoginLevel"},
        {86400, "TwoDay_LoginLevel"},
        {172799, "TwoDay_LoginLevel"},
        {172800, "ThreeDay_LoginLevel"},
        {259199, "ThreeDay_LoginLevel"},
        {259200, "FourDay_LoginLevel"},
        {345599, "FourDay_LoginLevel"},
        {345600, "FiveDay_LoginLevel"},
        {431999, "FiveDay_LoginLevel"},
        {432000, ""},
        {10000000, ""},
        {-3600, "OneDay_LoginLevel"}, // the clock was set back: still "up to 86399"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        EXPECT_EQ(FirebaseAnalyticsScript::LoginEventFor(c.elapsed), c.event);
    }
}

TEST_F(StateAnalytics, StartSavesNowTimeOnFirstLaunchAndLater) {
    EXPECT_FALSE(Store().HasKey("NowTime"));
    MakeManager();
    EXPECT_FALSE(Store().HasKey("NowTime")); // saved before the first frame, not at creation
    Frame();
    EXPECT_EQ(Store().GetInt("NowTime", -1), static_cast<int>(now_));

    // A later launch, two days on: the saved time moves to the new start.
    engine::World::Reset();
    game::ResetProcessState();
    now_ += 2 * 86400 + 5;
    MakeManager();
    Frame();
    EXPECT_EQ(Store().GetInt("NowTime", -1), static_cast<int>(now_));
}

// "NowTime" past 2038: a value saved before then (an int, as earlier versions saved it) is read as
// it is, and the time of 2100 is saved whole (32 bits made it -192522496). Clocks at the ends of
// the range save and schedule without overflowing.
TEST_F(StateAnalytics, NowTimeSurvives2038AndTheEndsOfTheClock) {
    Store().SetInt("NowTime", 2147400000); // 2038-01-18, saved by an earlier version
    const int64_t times[] = {4102444800, INT64_MAX, INT64_MIN, int64_t{2147400000} + 86400};
    for (const int64_t time : times) {
        SCOPED_TRACE(time);
        engine::World::Reset();
        game::ResetProcessState();
        now_ = time;
        engine::GameObject* manager = MakeManager();
        manager->AddComponent<Travane::RegisterLocalPushNotificationScript>();
        Frame();
        EXPECT_EQ(Store().GetInt64("NowTime", -1), time);
        Pause(true); // schedules the reminders from now
        EXPECT_FALSE(engine::Services::Notifications().Pending().empty());
        for (const engine::Notification& n : engine::Services::Notifications().Pending()) {
            EXPECT_GE(n.fireTime, time);
        }
        Pause(false);
    }
}

TEST_F(StateAnalytics, PauseAndResumeEachWriteNowTime) {
    MakeManager();
    Frame();
    const int64_t started = now_;
    now_ += 30;
    Pause(true);
    EXPECT_EQ(Store().GetInt("NowTime"), static_cast<int>(started + 30));
    now_ += 5 * 3600;
    Pause(false);
    EXPECT_EQ(Store().GetInt("NowTime"), static_cast<int>(started + 30 + 5 * 3600)); // the later one stands
}

TEST_F(StateAnalytics, ProgressionEventsAreCompletedStepsUnderTheirNames) {
    MakeManager();
    ASSERT_NE(GAManagerScript::instance, nullptr);
    EXPECT_EQ(analytics_->InitializeCount(), 1);
    GAManagerScript::instance->GACompleteEventSend("Clear");
    GAManagerScript::instance->GACompleteEventSend("Clear");
    GAManagerScript::instance->GACompleteEventSend("Failed");
    ASSERT_EQ(analytics_->Events().size(), 3u);
    const char* names[] = {"Clear", "Clear", "Failed"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(analytics_->Events()[i].name, names[i]);
        EXPECT_EQ(analytics_->Events()[i].status, engine::ProgressionStatus::Complete);
    }
}

TEST_F(StateAnalytics, EachNewManagerReplacesTheInstanceAndInitialisesAgain) {
    engine::GameObject* first = MakeManager();
    GAManagerScript* firstScript = first->GetComponent<GAManagerScript>();
    EXPECT_EQ(GAManagerScript::instance, firstScript);
    engine::GameObject* second = MakeManager();
    EXPECT_EQ(GAManagerScript::instance, second->GetComponent<GAManagerScript>());
    EXPECT_EQ(analytics_->InitializeCount(), 2);
    // Destroying an older manager leaves the current one in place; destroying that one clears it.
    engine::World::Current().DestroyImmediate(first);
    EXPECT_EQ(GAManagerScript::instance, second->GetComponent<GAManagerScript>());
    engine::World::Current().DestroyImmediate(second);
    EXPECT_EQ(GAManagerScript::instance, nullptr);
}

TEST_F(StateAnalytics, JsonLinesSinkWritesOneLinePerEvent) {
    const test_support::TempDir dir("analytics");
    {
        engine::JsonLinesAnalytics sink(dir / "analytics.jsonl");
        sink.AddProgressionEvent(engine::ProgressionStatus::Complete, "Start");
        sink.AddProgressionEvent(engine::ProgressionStatus::Complete, "Clear");
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    const std::string t = std::to_string(now_);
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"name":"Start","status":"Complete","time":)" + t + "}",
                                               R"({"name":"Clear","status":"Complete","time":)" + t + "}"}));
}

// The game scene builds its service objects on every entry; the ones made at launch survive the
// switches, so coming back must not add a second manager.
TEST_F(StateAnalytics, ReenteringTheGameSceneKeepsOneSetOfServiceObjects) {
    engine::World& world = engine::World::Current();
    world.RegisterScene("Main", [](engine::World& w) { content::AddServiceObjects(w); });
    world.RegisterScene("Other", [](engine::World&) {});
    world.StartScene("Main");
    Frame();
    GAManagerScript* manager = GAManagerScript::instance;
    ASSERT_NE(manager, nullptr);
    const int savedAtLaunch = Store().GetInt("NowTime");

    for (int visit = 0; visit < 2; ++visit) {
        now_ += 600;
        world.LoadScene("Other");
        Frame();
        world.LoadScene("Main");
        Frame();
        Frame();
    }
    int managers = 0;
    int reminders = 0;
    for (engine::GameObject* o : world.AllObjects()) {
        managers += o->GetComponent<GAManagerScript>() != nullptr ? 1 : 0;
        managers += o->GetComponent<FirebaseAnalyticsScript>() != nullptr ? 10 : 0;
        reminders += o->GetComponent<Travane::RegisterLocalPushNotificationScript>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(managers, 11); // one object with both scripts
    EXPECT_EQ(reminders, 1);
    EXPECT_EQ(GAManagerScript::instance, manager);
    EXPECT_EQ(analytics_->InitializeCount(), 1);
    EXPECT_EQ(Store().GetInt("NowTime"), savedAtLaunch); // the login check ran once, at launch

    // Pause reaches the surviving objects in the other scene too.
    world.LoadScene("Other");
    Frame();
    Pause(true);
    EXPECT_EQ(Store().GetInt("NowTime"), static_cast<int>(now_));
    EXPECT_EQ(engine::Services::Notifications().Pending().size(), 4u);
}

// The same through the game's own scenes: to the collection and back, twice.
TEST_F(StateAnalytics, GameSceneReentryThroughTheRealScenesAddsNoSecondManager) {
    engine::World& world = engine::World::Current();
    content::Install(world);
    world.StartScene(game::StartScene());
    Frame();
    GAManagerScript* manager = GAManagerScript::instance;
    ASSERT_NE(manager, nullptr);
    for (int visit = 0; visit < 2; ++visit) {
        world.LoadScene("ItemCollection");
        Frame();
        Frame();
        world.LoadScene(game::StartScene());
        Frame();
        Frame();
    }
    int managers = 0;
    for (engine::GameObject* o : world.AllObjects()) {
        managers += o->GetComponent<GAManagerScript>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(GAManagerScript::instance, manager);
    EXPECT_EQ(analytics_->InitializeCount(), 1);
}

} // namespace
