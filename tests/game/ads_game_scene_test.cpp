// The ad controller's boxes in the real game scene: on top of the game, answered by a real press.
#include "ads_fixture.h"
#include "content/Content.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace ads_test {
namespace {

class AdsGameScene : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        world_ = &engine::World::Reset(); // the game scene brings its own canvas
        content::Install(*world_);
        world_->StartScene("GameMain");
        Frame();
        engine::GameObject* adMob = world_->Find("AdMob");
        ASSERT_NE(adMob, nullptr);
        controller_ = adMob->GetComponent<AdMobControllerScript>();
        ASSERT_NE(controller_, nullptr);
    }
    // A press and release at the centre of `target`, through the event system, as a finger would.
    void Press(engine::GameObject* target) {
        const engine::Vec2 p = target->GetComponent<engine::RectTransform>()->ScreenCenter();
        world_->input().QueuePointer(true, p);
        Frame();
        world_->input().QueuePointer(false, p);
        Frame();
    }
    engine::LocalAds& Sdk() { return dynamic_cast<engine::LocalAds&>(engine::Services::Ads()); }

    AdMobControllerScript* controller_ = nullptr;
};

TEST_F(AdsGameScene, AnErrorBoxCoversTheGameAndItsOkButtonClosesIt) {
    controller_->ErrorType = ErrorType::ALL_ERROR;
    engine::LocalAds::Setup failing;
    failing.loads = false;
    failing.loadError = "No fill.";
    Sdk().SetSetup(engine::AdKind::Rewarded, failing);
    controller_->Init();
    Frames(2);

    engine::GameObject* box = controller_->MsgBox.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box, "ImgPanel/TxtMsg"), "No fill.");
    engine::GameObject* ok = Child(box, "ImgPanel/ImgBtnOk");
    engine::EventSystem& events = engine::EventSystem::Of(*world_);
    EXPECT_TRUE(events.IsShown(*ok)) << "the OK button is on top and uncovered";

    // The game's buttons behind the box cannot be reached.
    engine::GameObject* play = world_->Find("BtnPlay");
    ASSERT_NE(play, nullptr);
    const engine::Vec2 playCentre = play->GetComponent<engine::RectTransform>()->ScreenCenter();
    EXPECT_EQ(events.TopmostAt(playCentre), box);

    Press(ok);
    EXPECT_EQ(controller_->MsgBox.Get(), nullptr);
    EXPECT_EQ(CountNamed("Msgbox"), 0);
}

TEST_F(AdsGameScene, TheAdsFailedPanelClosesFromItsButton) {
    controller_->OnAdFailedPnl();
    Frame();
    engine::GameObject* panel = world_->Find("PnlAdsFailed");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(TextOf(panel, "ImgPanel/TxtMessage").empty());
    engine::GameObject* close = Child(panel, "ImgPanel/BtnClose");
    ASSERT_TRUE(engine::EventSystem::Of(*world_).IsShown(*close));
    Press(close);
    EXPECT_EQ(world_->Find("PnlAdsFailed"), nullptr);
    EXPECT_FALSE(engine::System::QuitRequested());
}

} // namespace
} // namespace ads_test
