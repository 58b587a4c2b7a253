// The collection screen: the grid's colours, frame and preview, choosing a skin, which buttons show.
#include "game/rewards/DebugPanelSetting.h"
#include "game/rewards/ItemCollectionScrollViewScript.h"
#include "game/rewards/ItemControlScript.h"
#include "rewards_fixture.h"
#include "tests/support/CaseNames.h"

namespace rewards_test {
namespace {

// Looks cells up by object name on each call, with positions counted from 1, so the helpers need a
// booted collection scene but hold no pointers between frames or scene loads.
class RewardsCollection : public RewardsWorld {
protected:
    // The debug setting is static and would outlast the test, so it is switched off here for
    // whichever test runs next.
    void TearDown() override {
        Travane::DebugPanelSetting::SetEnabled(false);
        RewardsWorld::TearDown();
    }
    engine::GameObject* Cell(int position) { return Obj("ImgItemFrame_ItemObj" + std::to_string(position)); }
    engine::Color CellColor(int position) {
        return Cell(position)->GetComponent<Travane::ItemControlScript>()->ImgItem->color;
    }
    bool Framed(int position) {
        return Cell(position)->GetComponent<Travane::ItemControlScript>()->ImgSelect->ActiveSelf();
    }
};

// The tint of an unowned skin's icon; owned ones are plain white.
constexpr engine::Color kDim{0.3f, 0.3f, 0.3f, 0.5f};

TEST_F(RewardsCollection, TheGridShowsOwnedUnownedAndSelectedSkins) {
    Store().SetString("SelectObj", "ItemObj3");
    BootOptions options;
    // Ownership and the saved selection are both in place before the scene starts, so the checks
    // cover the grid's first build, not a later redraw.
    options.before = [] { Own(3); };
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    auto* view = Find<Travane::ItemCollectionScrollViewScript>();
    ASSERT_EQ(view->ItemList.size(), 5u);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_NE(Cell(i), nullptr) << i;
        EXPECT_EQ(Cell(i)->transform().Parent(), &view->RContent->transform());
        EXPECT_EQ(Cell(i)->GetComponent<Travane::ItemControlScript>()->ImgItem->sprite->path,
                  "Icon/Player_" + std::to_string(i));
        // Only skin 3 was granted above; skin 1 is owned from the start.
        const bool owned = i == 1 || i == 3;
        EXPECT_EQ(CellColor(i), owned ? engine::Color::White() : kDim) << i;
        EXPECT_EQ(Framed(i), i == 3) << i;
    }
    EXPECT_EQ(SpriteOf("ImgSelectItem"), "Icon/Player_3");
    // Cells are laid out in reading order, three to a row, inside the grid.
    const engine::Vec3 a = Cell(1)->transform().LocalPosition();
    // Cell 3 ends the first row and cell 4 opens the second: 1 and 3 share a y, while 4 sits under
    // 1 with the same x and a smaller y, as y grows upwards.
    const engine::Vec3 c = Cell(3)->transform().LocalPosition();
    const engine::Vec3 d = Cell(4)->transform().LocalPosition();
    EXPECT_LT(a.x, c.x);
    EXPECT_FLOAT_EQ(a.y, c.y);
    EXPECT_LT(d.y, a.y);
    EXPECT_FLOAT_EQ(d.x, a.x);
}

TEST_F(RewardsCollection, TappingAnOwnedSkinSelectsItAndAnUnownedOneDoesNothing) {
    BootOptions options;
    options.before = [] { Own(4); };
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    // Reading the count also clears it. This call drops the sounds of the boot, so each later
    // check counts only the presses since the previous one.
    SoundsPlayed("Sound/click");
    Press("ImgItemFrame_ItemObj2");
    EXPECT_EQ(GD::SelectItemKeyName(), "ItemObj1");
    EXPECT_EQ(SoundsPlayed("Sound/click"), 0);

    Press("ImgItemFrame_ItemObj4");
    // Read from the store, not through GD, to show that the tap saved the choice at once.
    EXPECT_EQ(Store().GetString("SelectObj"), "ItemObj4");
    EXPECT_EQ(SoundsPlayed("Sound/click"), 1);
    EXPECT_TRUE(Framed(4));
    EXPECT_FALSE(Framed(1));
    EXPECT_EQ(SpriteOf("ImgSelectItem"), "Icon/Player_4");

    Press("ImgItemFrame_ItemObj4");
    EXPECT_EQ(SoundsPlayed("Sound/click"), 1) << "the selected skin still plays its sound";
    EXPECT_TRUE(Framed(4));
}

TEST_F(RewardsCollection, ASkinWonTurnsFullColourWhenTheSelectionMovesToIt) {
    Boot(GD::SCENE_ITEM_COLLECTION);
    // The setter takes an unowned skin as well; the ownership test belongs to the tap on a cell.
    // The grid picks up the new key in the next frame.
    GD::SetSelectItemKeyName("ItemObj5");
    Frame();
    EXPECT_EQ(CellColor(5), kDim);
    EXPECT_TRUE(Framed(5)) << "the frame follows the selection over unowned skins";
    Own(2);
    GD::SetSelectItemKeyName("ItemObj2");
    Frame();
    EXPECT_EQ(CellColor(2), engine::Color::White());
    EXPECT_TRUE(Framed(2));
    EXPECT_FALSE(Framed(5));
}

TEST_F(RewardsCollection, ASkinOwnedUnderTheSelectionFrameTurnsFullColourToo) {
    // The gacha's cursor selects the last unowned skin before the roll grants it, so the key does not
    // move at the grant; the grid still redraws.
    Boot(GD::SCENE_ITEM_COLLECTION);
    GD::SetSelectItemKeyName("ItemObj4");
    Frame();
    EXPECT_EQ(CellColor(4), kDim);
    // The selected key stays ItemObj4 here, so a grid that redraws only on a key change would
    // leave the icon dim.
    Own(4);
    Frame();
    EXPECT_EQ(CellColor(4), engine::Color::White());
    EXPECT_TRUE(Framed(4));
}

// The first three flags set up the scene; the last three say which buttons must then be active.
struct ButtonsCase {
    const char* name;
    bool allOwned;
    bool rewardGacha;
    bool debugSetting;
    bool coinGacha, adGacha, debugEntry;
};

// Owning everything hides both gacha buttons, even with the advertisement flag set. Otherwise that
// flag swaps the coin button for the ad one, and the debug setting adds its entry without touching
// either.
const ButtonsCase kButtonsCases[] = {
    {"normal play", false, false, false, true, false, false},
    {"advertisement gacha", false, true, false, false, true, false},
    {"all owned", true, false, false, false, false, false},
    {"all owned, ad flag", true, true, false, false, false, false},
    {"testers' build", false, false, true, true, false, true},
};

class RewardsCollectionButtons : public RewardsCollection,
                                 public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(RewardsCollectionButtons, WhichButtonsShow) {
    const ButtonsCase& c = GetParam();
    Travane::DebugPanelSetting::SetEnabled(c.debugSetting);
    BootOptions options;
    // Captures a copy of the case, and sets the flags before the scene starts and chooses its
    // buttons.
    options.before = [c] {
        if (c.allOwned) {
            OwnAll();
        }
        GD::SetRewardGachaFlg(c.rewardGacha);
    };
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    EXPECT_EQ(Active("ImgGacha"), c.coinGacha);
    EXPECT_EQ(Active("ImgGachaRe"), c.adGacha);
    EXPECT_EQ(Active("ImgDebug"), c.debugEntry);
    // The panel starts closed in every case, even when its entry button shows.
    EXPECT_FALSE(Active("PnlDebugBG"));
    EXPECT_FALSE(Active("PnlDebug"));
    EXPECT_EQ(Find<Travane::ItemCollectionScrollViewScript>()->ItemList.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Collection, RewardsCollectionButtons, ::testing::ValuesIn(kButtonsCases),
                         test_support::CaseName());

TEST_F(RewardsCollection, BackReturnsToTheGameScene) {
    Boot(GD::SCENE_ITEM_COLLECTION);
    Press("ImgBackBtn");
    EXPECT_EQ(world_->SceneName(), kGameScene);
}

} // namespace
} // namespace rewards_test
