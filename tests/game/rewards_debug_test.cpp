// The testers' panel: its inputs (bounds, the parse error stopping at its field), items, language, ad skip.
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/rewards/CollectionDebugScript.h"
#include "game/rewards/DebugPanelSetting.h"
#include "game/state/LanguageScript.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

using Debug = Travane::CollectionDebugScript;

// Turns the testers' setting on before a test boots the scene, because the ImgDebug entry that
// opens the panel shows only with it. Tests then fill the inputs and press the panel's handlers,
// and check the store, the ad controller or the language table for the effect.
class RewardsDebug : public RewardsWorld {
protected:
    void SetUp() override {
        RewardsWorld::SetUp();
        Travane::DebugPanelSetting::SetEnabled(true);
    }
    // The setting is static, so it is turned off again before the next test.
    void TearDown() override {
        Travane::DebugPanelSetting::SetEnabled(false);
        RewardsWorld::TearDown();
    }
    void BootPanel() {
        Boot(GD::SCENE_ITEM_COLLECTION);
        Press("ImgDebug");
        ASSERT_TRUE(Active("PnlDebug"));
    }
    // Changes the input's text only; the saved values stay as they are until OK is pressed.
    void Type(const char* field, const std::string& text) { Comp<engine::InputField>(field)->SetText(text); }
    std::string Field(const char* field) { return Comp<engine::InputField>(field)->GetText(); }
    Travane::AdMobControllerScript* Ad() { return Comp<Travane::AdMobControllerScript>("AdMob"); }
};

TEST_F(RewardsDebug, ParseDecimalAcceptsSpacesAndASignWithin32Bits) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Spaces may stand only at the ends, with at most one sign and then ASCII digits. The range
    // ends exactly at the int limits: 2147483647 passes and 2147483648 gives no value. The lowest
    // int is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12", 12},
        {"  12 ", 12},
        {"+5", 5},
        {"-3", -3},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Debug::ParseDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST_F(RewardsDebug, TheInputsShowTheSavedValuesAndOkWritesThemThroughTheSetters) {
    // Saved before the panel opens, since the inputs take their text from the store.
    Store().SetInt("CoinCount", 321);
    Store().SetInt("StarCount", 2);
    Store().SetInt("NowLevel", 7);
    Store().SetInt("GameProgress", 35);
    Store().SetInt("TutorialFlg", 1);
    BootPanel();
    EXPECT_EQ(Field("IptCoin"), "321");
    EXPECT_EQ(Field("IptStar"), "2");
    EXPECT_EQ(Field("IptLevel"), "7");
    EXPECT_EQ(Field("IptProgress"), "35");
    EXPECT_EQ(Field("IptTutorial"), "1");
    EXPECT_EQ(TextOf("txtVer"), "FW : 1.1.5");

    // Each input tries one rule of the setters: 123456 coins are cut to 99999, 7 stars to 3 and
    // progress 250 to 100, while level 5 also moves StageNum to 5.
    Type("IptCoin", "123456");
    Type("IptStar", " 7 ");
    Type("IptLevel", "+5");
    Type("IptProgress", "250");
    Type("IptTutorial", "-2");
    Press("CollectionDebugScript.OnClickBtnOk");
    EXPECT_EQ(StoreInt("CoinCount"), 99999);
    EXPECT_EQ(StoreInt("StarCount"), 3);
    EXPECT_EQ(StoreInt("NowLevel"), 5);
    EXPECT_EQ(StoreInt("StageNum"), 5);
    EXPECT_EQ(StoreInt("GameProgress"), 100);
    EXPECT_EQ(StoreInt("TutorialFlg"), -2) << "negative values are stored";
    EXPECT_EQ(Field("IptCoin"), "123456") << "the inputs are not refreshed";
}

TEST_F(RewardsDebug, AParseErrorStopsAtItsFieldAndLeavesTheRestAndTheToggle) {
    BootPanel();
    ASSERT_TRUE(Ad()->DebugSkip());
    // Flips the toggle on screen only; the ad controller keeps skipping until an OK gets as far as
    // applying it.
    Press("TglAdSkip");
    ASSERT_FALSE(Comp<engine::Toggle>("TglAdSkip")->IsOn());
    Type("IptCoin", "40");
    Type("IptStar", "2");
    // One above the largest int. OK works through the fields in order, so the coins and stars
    // before this one are saved and stay saved, while progress, tutorial and the toggle after it
    // are not reached.
    Type("IptLevel", "2147483648");
    Type("IptProgress", "50");
    Type("IptTutorial", "1");
    // Drops the lines logged so far, so that the count below covers the OK press alone.
    ErrorLines();
    Press("CollectionDebugScript.OnClickBtnOk");
    EXPECT_EQ(StoreInt("CoinCount"), 40);
    EXPECT_EQ(StoreInt("StarCount"), 2);
    EXPECT_EQ(GD::NowLevel(), 1);
    EXPECT_EQ(StoreInt("GameProgress"), 0);
    EXPECT_EQ(StoreInt("TutorialFlg"), 0);
    EXPECT_TRUE(Ad()->DebugSkip()) << "the toggle is not applied";
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("IptLevel"), std::string::npos) << errors[0];

    // With the bad field corrected, the same OK runs to the end and applies the toggle too.
    Type("IptLevel", "3");
    Press("CollectionDebugScript.OnClickBtnOk");
    EXPECT_EQ(StoreInt("NowLevel"), 3);
    EXPECT_FALSE(Ad()->DebugSkip()) << "toggle off and OK: no skip";
}

TEST_F(RewardsDebug, ResetAndOpenItems) {
    Store().SetString("SelectObj", "ItemObj3");
    Store().SetInt("GachaPriceIndex", 4);
    BootOptions options;
    options.before = [] {
        Own(3);
        Own(4);
    };
    Travane::DebugPanelSetting::SetEnabled(true);
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    Press("ImgDebug");
    // The reset leaves skin 1 owned and moves the selection back to it, as the selected skin 3 is
    // no longer owned.
    Press("CollectionDebugScript.OnClickBtnInitGacha");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(StoreInt("ItemObj" + std::to_string(i)), i == 1 ? 1 : 0) << i;
    }
    EXPECT_EQ(Store().GetString("SelectObj"), "ItemObj1");
    EXPECT_EQ(StoreInt("GachaPriceIndex"), 4) << "the price step is kept";

    Press("CollectionDebugScript.OnClickBtnOpenGacha");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(StoreInt("ItemObj" + std::to_string(i)), 1) << i;
    }
    // Close loads the collection scene again, so the buttons are chosen afresh from the new
    // ownership and the panel is back in its closed start state.
    Press("CollectionDebugScript.OnClickBtnClose");
    EXPECT_EQ(world_->SceneName(), GD::SCENE_ITEM_COLLECTION);
    Frame();
    EXPECT_FALSE(Active("ImgGacha")) << "the rebuilt collection sees every skin owned";
    EXPECT_FALSE(Active("PnlDebug"));
}

TEST_F(RewardsDebug, TheLanguageButtonFlipsAndReloadsTheTable) {
    BootPanel();
    using L = Travane::LanguageScript;
    ASSERT_EQ(L::LanguageNo(), 1);
    auto* label = Obj("BtnLanguage")->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(label->GetText(), "英語");
    // Kept from the table before the flip, so the last check shows that flipping twice brings back
    // the same text.
    const std::string english = L::GetStr(L::eDISPLAY_NO::NO_THANK_YOU);
    Press("CollectionDebugScript.OnClickBtnLanguage");
    EXPECT_EQ(L::LanguageNo(), 0);
    EXPECT_EQ(label->GetText(), "日本語");
    EXPECT_EQ(L::GetStr(L::eDISPLAY_NO::NO_THANK_YOU), "けっこうです");
    Press("CollectionDebugScript.OnClickBtnLanguage");
    EXPECT_EQ(L::LanguageNo(), 1);
    EXPECT_EQ(label->GetText(), "英語");
    EXPECT_EQ(L::GetStr(L::eDISPLAY_NO::NO_THANK_YOU), english);
}

TEST_F(RewardsDebug, TheEntryTogglesThePanel) {
    BootPanel();
    Press("ImgDebug");
    EXPECT_FALSE(Active("PnlDebug"));
    // Calls the entry's handler by name; it flips the same panel state as the press on ImgDebug.
    Press("CollectionDebugScript.PointerUpImgDebug");
    EXPECT_TRUE(Active("PnlDebug"));
}

} // namespace
} // namespace rewards_test
