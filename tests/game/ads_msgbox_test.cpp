// The message box's three initialisers on the real template, and the service templates' layouts.
#include <cmath>

#include "ads_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace ads_test {
namespace {

// Each test gets a new box under the canvas, with both buttons taken from the script's own
// references. SetUp checks these pointers once, so the tests use them without further checks.
class AdsMsgbox : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        box_ = world_->Instantiate("Framework/Prefab/Msgbox", &canvas_->transform());
        ASSERT_NE(box_, nullptr);
        script_ = box_->GetComponent<Travane::MsgboxScript>();
        ASSERT_NE(script_, nullptr);
        ok_ = script_->ImgBtnOk.Get();
        cancel_ = script_->ImgBtnCancel.Get();
        ASSERT_NE(ok_, nullptr);
        ASSERT_NE(cancel_, nullptr);
    }
    engine::Vec2 Pos(engine::GameObject* o) {
        return o->GetComponent<engine::RectTransform>()->AnchoredPosition();
    }

    engine::GameObject* box_ = nullptr;
    Travane::MsgboxScript* script_ = nullptr;
    engine::GameObject* ok_ = nullptr;
    engine::GameObject* cancel_ = nullptr;
};

TEST_F(AdsMsgbox, TemplateShowsBothButtonsSideBySide) {
    EXPECT_TRUE(ok_->ActiveSelf());
    EXPECT_TRUE(cancel_->ActiveSelf());
    // The anchored x is negative left of the anchor and positive right of it, so OK sits on the
    // left and Cancel on the right, at the same height.
    EXPECT_LT(Pos(ok_).x, 0.0f);
    EXPECT_GT(Pos(cancel_).x, 0.0f);
    EXPECT_FLOAT_EQ(Pos(ok_).y, Pos(cancel_).y);
}

TEST_F(AdsMsgbox, MsgOkInitLeavesOneCentredButtonAtItsHeight) {
    // Read before MsgOkInit, because that call moves the button: x must become 0 while y keeps the
    // template's value.
    const engine::Vec2 before = Pos(ok_);
    script_->MsgOkInit("Network error", "Close");
    EXPECT_FALSE(cancel_->ActiveSelf());
    EXPECT_TRUE(ok_->ActiveSelf());
    EXPECT_FLOAT_EQ(Pos(ok_).x, 0.0f);
    EXPECT_FLOAT_EQ(Pos(ok_).y, before.y);
    EXPECT_EQ(TextOf(box_, "ImgPanel/TxtMsg"), "Network error");
    EXPECT_EQ(TextOf(box_, "ImgPanel/ImgBtnOk/TxtBtnOk"), "Close");
    EXPECT_EQ(TextOf(box_, "ImgPanel/ImgBtnCancel/TxtBtnCancel"), "Cancel")
        << "the Cancel caption is untouched";
}

TEST_F(AdsMsgbox, MsgOnlyInitLeavesNoWayToAnswer) {
    script_->MsgOnlyInit("Loading...");
    EXPECT_FALSE(ok_->ActiveSelf());
    EXPECT_FALSE(cancel_->ActiveSelf());
    EXPECT_EQ(TextOf(box_, "ImgPanel/TxtMsg"), "Loading...");
    // The box must outlast ordinary frames: it has no timeout, and with both buttons hidden the
    // player cannot close it.
    Frames(2);
    EXPECT_NE(world_->Find("Msgbox"), nullptr) << "only its owner removes it";
}

// An empty caption is still a caption: it blanks the text and does not hide the button. Hiding is
// left to MsgOkInit and MsgOnlyInit.
TEST_F(AdsMsgbox, InitWithEmptyCaptionsKeepsBothButtons) {
    script_->Init("Rate us?", "", "");
    EXPECT_TRUE(ok_->ActiveSelf());
    EXPECT_TRUE(cancel_->ActiveSelf());
    EXPECT_EQ(TextOf(box_, "ImgPanel/TxtMsg"), "Rate us?");
    EXPECT_EQ(TextOf(box_, "ImgPanel/ImgBtnOk/TxtBtnOk"), "");
    EXPECT_EQ(TextOf(box_, "ImgPanel/ImgBtnCancel/TxtBtnCancel"), "");
}

TEST_F(AdsMsgbox, ABoxWithoutItsPartsLogsInsteadOfFailing) {
    // A script added by hand has none of the references that the template fills in. Errors for
    // both the button and the text show that MsgOkInit carries on after the first missing part.
    engine::GameObject* bare = world_->CreateObject("Bare");
    auto* script = bare->AddComponent<Travane::MsgboxScript>();
    script->MsgOkInit("m", "ok");
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "MsgboxScript: ImgBtnCancel is not set"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "MsgboxScript: TxtMsg is not set"));
}

// Every button of the service templates can be hit with a thumb and lies inside the screen.
TEST_F(AdsMsgbox, ServiceTemplatesHaveLargeButtonsOnScreen) {
    for (const char* path : {"Framework/Prefab/Msgbox", "Framework/Prefab/PnlAdsFailed"}) {
        engine::GameObject* root = world_->Instantiate(path, &canvas_->transform());
        ASSERT_NE(root, nullptr) << path;
        const auto buttons = root->GetComponentsInChildren<engine::Button>(true);
        // Fixes the number of buttons, so that the loop below cannot pass by finding none.
        EXPECT_EQ(buttons.size(), 2u) << path;
        for (engine::Button* b : buttons) {
            auto* rect = b->gameObject().GetComponent<engine::RectTransform>();
            EXPECT_GE(rect->size.x, 120.0f) << path << " " << b->gameObject().Name();
            EXPECT_GE(rect->size.y, 120.0f) << path << " " << b->gameObject().Name();
            engine::Vec3 centre{};
            // Adds up the local positions from the button to just below the canvas, which gives
            // the button's centre relative to the canvas. This holds as long as no parent on the
            // way is scaled or rotated.
            for (engine::Transform* t = &b->transform(); t != &canvas_->transform(); t = t->Parent()) {
                centre = centre + t->LocalPosition();
            }
            // The limits are half of a 1080 by 1920 canvas, measured from its centre. A button 300
            // wide centred at x = -200 reaches 200 + 150 = 350, which is within 540; taking the
            // absolute value covers both sides with one check.
            EXPECT_LE(std::abs(centre.x) + rect->size.x / 2, 540.0f) << path;
            EXPECT_LE(std::abs(centre.y) + rect->size.y / 2, 960.0f) << path;
        }
    }
}

TEST_F(AdsMsgbox, AdMobTemplateCarriesTheControllerAndItsData) {
    engine::GameObject* adMob = world_->Instantiate("Framework/Prefab/AdMob");
    ASSERT_NE(adMob, nullptr);
    EXPECT_EQ(adMob->Name(), "AdMob");
    auto* controller = adMob->GetComponent<AdMobControllerScript>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->ErrorType, ErrorType::IGNORE);
    // Compares pointers: Loading must be the registered template itself, not an instance made from
    // it.
    EXPECT_EQ(controller->Loading, world_->FindTemplate("Framework/Prefab/Msgbox"));
}

} // namespace
} // namespace ads_test
