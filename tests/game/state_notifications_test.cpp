// Reminders: the channel and the four notifications on leaving the app, withdrawn on return,
// through the real frame loop and the test clock; texts in both languages.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/ServicesPump.h"
#include "game/services/LocalPushNotificationScript.h"
#include "game/services/RegisterLocalPushNotificationScript.h"
#include "game/state/LanguageScript.h"
#include "tests/game/state_fixture.h"
#include "tests/support/FakeServices.h"

using Travane::LanguageScript;
using Travane::RegisterLocalPushNotificationScript;

namespace {

// Drives the reminder component through leaving and returning to the app, against a fake
// notification service that records calls and keeps pending and shown lists. Pausing makes the
// component register a channel and schedule four reminders; resuming, or the first frame of a
// launch, withdraws them. ServicesPump moves due reminders from pending to shown during a frame,
// so a test that advances now_ must run a frame before it looks at either list.
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// SetUp installs the service before the component's first frame, because that frame already makes
// withdraw calls. ClearCalls then drops them, so each test's call list starts empty.
class StateNotifications : public state_test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        service_ = std::make_shared<test_support::FakeNotifications>();
        engine::Services::SetNotifications(service_);
        engine::World& world = engine::World::Current();
        world.Subsystem_<engine::ServicesPump>(); // due reminders move to "shown" each frame
        world.CreateObject("LocalPushNotification")->AddComponent<RegisterLocalPushNotificationScript>();
        Frame();
        service_->ClearCalls();
    }
    static void Frame() { engine::World::Current().RunFrame(1.0f / 60.0f); }
    // The app goes to the background or comes back; the callback runs in a zero-length frame.
    static void SetPaused(bool paused) {
        engine::World::Current().SetPaused(paused);
        engine::World::Current().RunFrame(0.0f);
    }
    // Time spent away from the app, then one frame so the service sees the clock.
    void Away(int64_t seconds) {
        now_ += seconds;
        engine::World::Current().RunFrame(0.0f);
    }
    // Shared with engine::Services and not owned by the world, so its reminders outlive
    // World::Reset.
    std::shared_ptr<test_support::FakeNotifications> service_;
};

TEST_F(StateNotifications, LeavingRegistersTheChannelAndSchedulesFourReminders) {
    const int64_t left = now_;
    SetPaused(true);

    ASSERT_EQ(service_->Channels().size(), 1u);
    const engine::NotificationChannel& channel = service_->Channels()[0];
    EXPECT_EQ(channel.id, "Fire Lane");
    // The id and the row are joined without a separator, so the English row has to bring its own
    // leading space. The literal check below would catch a row that lost it.
    EXPECT_EQ(channel.name, "Fire Lane" + LanguageScript::GetStr(
                                              LanguageScript::eDISPLAY_NO::ANDROID_LOCALPUSH_CHANNEL_NAME));
    EXPECT_EQ(channel.name, "Fire Lane Reminders");
    EXPECT_EQ(channel.description,
              LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::ANDROID_LOCALPUSH_DESCRIPTION));
    EXPECT_EQ(channel.importance, engine::NotificationImportance::High);
    EXPECT_FALSE(channel.canBypassDnd);
    EXPECT_FALSE(channel.canShowBadge);
    EXPECT_FALSE(channel.enableLights);
    EXPECT_FALSE(channel.enableVibration);
    EXPECT_TRUE(channel.vibrationPattern.empty());
    EXPECT_EQ(channel.lockScreenVisibility, 0);

    struct Expected {
        LanguageScript::eDISPLAY_NO text;
        int64_t delay;
    };
    // Listed in the order the reminders must be scheduled, soonest first. Delays are in seconds,
    // so one week is 7 * 86400 = 604800.
    const Expected expected[] = {
        {LanguageScript::eDISPLAY_NO::LOCALPUSH_ONEDAY, 86400},
        {LanguageScript::eDISPLAY_NO::LOCALPUSH_TWODAY, 172800},
        {LanguageScript::eDISPLAY_NO::LOCALPUSH_THREEDAY, 259200},
        {LanguageScript::eDISPLAY_NO::LOCALPUSH_ONEWEEK, 604800},
    };
    ASSERT_EQ(service_->Pending().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const engine::Notification& n = service_->Pending()[i];
        EXPECT_EQ(n.title, "Fire Lane");
        EXPECT_EQ(n.text, LanguageScript::GetStr(expected[i].text));
        // A missing row makes GetStr answer "", and the comparison above would then pass with both
        // sides empty.
        EXPECT_FALSE(n.text.empty());
        EXPECT_EQ(n.fireTime, left + expected[i].delay);
        EXPECT_EQ(n.number, 1);
        EXPECT_EQ(n.style, 0);
        EXPECT_EQ(n.smallIcon, "icon_small");
        EXPECT_EQ(n.largeIcon, "icon_large");
        EXPECT_EQ(n.channelId, "Fire Lane");
    }
    // The channel is registered before anything is sent on it.
    EXPECT_EQ(service_->Calls(),
              (std::vector<std::string>{"RegisterChannel Fire Lane", "Schedule Fire Lane",
                                        "Schedule Fire Lane", "Schedule Fire Lane", "Schedule Fire Lane"}));
}

TEST_F(StateNotifications, ReturningWithdrawsPendingAndShownReminders) {
    struct Case {
        const char* name;
        int64_t away;
        size_t shownWhileAway;
    };
    // The reminders fall due after 24, 48, 72 and 168 hours. Thirty hours passes the first alone,
    // leaving three pending; two days exactly shows two, since a reminder whose fire time equals
    // the clock is due; eight days is past all four.
    const Case cases[] = {
        {"one hour", 1 * kHour, 0},
        {"thirty hours", 30 * kHour, 1},
        {"two days exactly", 2 * kDay, 2},
        {"eight days", 8 * kDay, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPaused(true);
        Away(c.away);
        EXPECT_EQ(service_->Shown().size(), c.shownWhileAway);
        EXPECT_EQ(service_->Pending().size(), 4 - c.shownWhileAway);
        if (c.shownWhileAway > 0) {
            EXPECT_EQ(service_->Shown()[0].text,
                      LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::LOCALPUSH_ONEDAY));
        }
        service_->ClearCalls();
        SetPaused(false);
        EXPECT_TRUE(service_->Pending().empty());
        EXPECT_TRUE(service_->Shown().empty());
        // Both calls are expected even after one hour, when nothing has been shown yet.
        EXPECT_EQ(service_->Calls(), (std::vector<std::string>{"CancelAllScheduled", "RemoveAllShown"}));
        // Nothing comes back later either.
        Away(10 * kDay);
        // Ten days outlasts the longest delay of seven, so a reminder that had escaped the cancel
        // would be shown by now.
        EXPECT_TRUE(service_->Shown().empty());
    }
}

TEST_F(StateNotifications, RemindersCountFromTheLatestDeparture) {
    SetPaused(true);
    Away(20 * kHour);
    SetPaused(false);
    Frame();
    const int64_t secondDeparture = now_;
    SetPaused(true);
    // Four, not eight: the return withdrew the first set before the second was scheduled.
    ASSERT_EQ(service_->Pending().size(), 4u);
    EXPECT_EQ(service_->Pending()[0].fireTime, secondDeparture + kDay);
    EXPECT_EQ(service_->Pending()[3].fireTime, secondDeparture + 7 * kDay);
    Away(5 * kHour); // 25 h after the first departure, 5 h after the second
    EXPECT_TRUE(service_->Shown().empty());
    Away(19 * kHour);
    // 5 + 19 = 24 hours after the second departure, so its first reminder is due and the 48-hour
    // one is not.
    EXPECT_EQ(service_->Shown().size(), 1u);
}

TEST_F(StateNotifications, JapaneseTableGivesJapaneseChannelAndTexts) {
    engine::System::SetLanguageOverride(engine::System::Language::Japanese);
    // The table may already be loaded in another language; the reset makes the next lookup choose
    // the column again, now from the override.
    LanguageScript::ResetStatics();
    SetPaused(true);
    ASSERT_EQ(service_->Channels().size(), 1u);
    EXPECT_EQ(service_->Channels()[0].id, "Fire Lane");
    // Spelled out rather than read through GetStr, so a wrong column cannot agree with itself.
    EXPECT_EQ(service_->Channels()[0].name, "Fire Laneのお知らせ");
    EXPECT_EQ(service_->Channels()[0].description, "ゲームに戻るためのお知らせです。");
    ASSERT_EQ(service_->Pending().size(), 4u);
    EXPECT_EQ(service_->Pending()[0].title, "Fire Lane");
    EXPECT_EQ(service_->Pending()[0].text, "街で火事が起きています！消防車で火を消しに行こう！");
    EXPECT_EQ(service_->Pending()[3].text, "ひさしぶり！消防隊のみんながあなたの帰りを待っています。");
}

TEST_F(StateNotifications, ALaunchWithdrawsRemindersLeftByTheLastRun) {
    // The last run scheduled reminders and was closed in the background; one has been shown since.
    SetPaused(true);
    Away(30 * kHour);
    ASSERT_EQ(service_->Shown().size(), 1u);
    // The world and its component go, while the service keeps one shown and three pending
    // reminders. The new world needs its own pump and component.
    engine::World::Reset();
    engine::World& world = engine::World::Current();
    world.Subsystem_<engine::ServicesPump>();
    world.CreateObject("LocalPushNotification")->AddComponent<RegisterLocalPushNotificationScript>();
    EXPECT_EQ(service_->Pending().size(), 3u); // nothing happens before the first frame
    Frame();
    EXPECT_TRUE(service_->Pending().empty());
    EXPECT_TRUE(service_->Shown().empty());
}

TEST_F(StateNotifications, WrapperPassesItsArgumentsOn) {
    LocalPushNotificationScript::RegisterChannel("chan", "Name", "Desc");
    // The arguments all differ, so two swapped ones would show. The 42 is a delay in seconds,
    // added to the current clock to give the fire time.
    LocalPushNotificationScript::AddSchedule("T", "M", 3, 42, "chan");
    ASSERT_EQ(service_->Pending().size(), 1u);
    EXPECT_EQ(service_->Pending()[0].title, "T");
    EXPECT_EQ(service_->Pending()[0].text, "M");
    EXPECT_EQ(service_->Pending()[0].number, 3);
    EXPECT_EQ(service_->Pending()[0].fireTime, now_ + 42);
    EXPECT_EQ(service_->Pending()[0].channelId, "chan");
    // Re-registering replaces the channel instead of adding one.
    LocalPushNotificationScript::RegisterChannel("chan", "Other", "Desc2");
    ASSERT_EQ(service_->Channels().size(), 1u);
    EXPECT_EQ(service_->Channels()[0].name, "Other");
    LocalPushNotificationScript::AllClear();
    EXPECT_TRUE(service_->Pending().empty());
}

} // namespace
