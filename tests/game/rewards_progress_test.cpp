// The progress reward screen: what it offers, the grant through the ad hand-shake, declining, and the way
// back.
#include "game/rewards/ProgressResultScript.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

// Boots the progress reward screen with the gauge at 100 and follows each way out of it: taking a
// skin, taking coins when no skin is missing, declining, and asking while no advertisement can be
// had. The debug skip set by Boot lets the grant happen within the press; the last test turns it
// off. Results are read from both the screen and the store.
class RewardsProgress : public RewardsWorld {};

TEST_F(RewardsProgress, OffersTheFirstMissingSkinInListOrderAndGrantsIt) {
    Store().SetInt("GameProgress", 100);
    BootOptions options;
    options.before = [] {
        Own(2);
        Own(4);
    };
    Boot(GD::SCENE_PROGRESS_RESULT, options);
    // Skin 1 is owned from the start and skins 2 and 4 were added, so the first gap in the list is
    // skin 3.
    EXPECT_EQ(SpriteOf("ImgReward"), "Icon/Player_3");
    EXPECT_EQ(TextOf("TxtNum"), "x1");
    EXPECT_TRUE(Active("ImgCongra"));
    EXPECT_FALSE(Active("TxtSkinGet"));
    // The text is kept from before the press, since a coin grant replaces it while a skin grant
    // must not.
    const std::string grantText = TextOf("TxtSkinGet");

    Press("ProgressResultScript.PointerUpGet");
    EXPECT_EQ(StoreInt("ItemObj3"), 1);
    // The list counts from 0, so entry 2 is ItemObj3. Checking it beside the store shows that the
    // object in memory and the saved value agree.
    EXPECT_EQ(GD::ItemObjList()[2]->GetFlg(), 1);
    EXPECT_EQ(StoreInt("GameProgress"), 0);
    EXPECT_EQ(StoreInt("CoinCount"), 0) << "a skin grant pays no coins";
    EXPECT_FALSE(Active("ImgCongra"));
    EXPECT_TRUE(Active("TxtSkinGet"));
    EXPECT_EQ(TextOf("TxtSkinGet"), grantText) << "the scene's own text stays for a skin";
    EXPECT_FALSE(Active("ImgGetBtn"));
    EXPECT_FALSE(Active("TxtNoThanks"));
    EXPECT_FALSE(Pressable("ProgressResultScript.PointerUpGet")) << "a second grant cannot be asked for";

    // The two waits bracket the return: still here 1.8 s after the grant, back in the game scene
    // by 2.1 s.
    Seconds(1.8f);
    EXPECT_EQ(world_->SceneName(), GD::SCENE_PROGRESS_RESULT);
    Seconds(0.3f);
    EXPECT_EQ(world_->SceneName(), kGameScene);
}

TEST_F(RewardsProgress, WithEverySkinOwnedOffersAndPaysTheCoins) {
    Store().SetInt("GameProgress", 100);
    Store().SetInt("CoinCount", 40);
    BootOptions options;
    options.before = [] { OwnAll(); };
    Boot(GD::SCENE_PROGRESS_RESULT, options);
    EXPECT_EQ(SpriteOf("ImgReward"), GD::RESOURCE_SPRITE_ROULETTE_COIN);
    EXPECT_EQ(TextOf("TxtNum"), "x100");

    Press("ProgressResultScript.PointerUpGet");
    EXPECT_EQ(TextOf("TxtSkinGet"), "Coin Get !");
    EXPECT_EQ(StoreInt("CoinCount"), 140);
    EXPECT_EQ(StoreInt("GameProgress"), 0);
    EXPECT_GE(SoundsPlayed("Sound/grant"), 1);
}

TEST_F(RewardsProgress, DecliningResetsTheGaugeAndGrantsNothing) {
    Store().SetInt("GameProgress", 100);
    Boot(GD::SCENE_PROGRESS_RESULT);
    Press("ProgressResultScript.PointerUpNoThanks");
    EXPECT_EQ(world_->SceneName(), kGameScene) << "back at once";
    EXPECT_EQ(StoreInt("GameProgress"), 0);
    EXPECT_EQ(StoreInt("ItemObj2"), -12345) << "nothing granted";
    EXPECT_EQ(GD::GetNotHaveItem()->KeyName(), "ItemObj2") << "the same skin is offered next time";
}

TEST_F(RewardsProgress, AnAdClosedEarlyLeavesTheOfferOnScreen) {
    Store().SetInt("GameProgress", 100);
    BootOptions options;
    options.debugSkip = false; // the controller is not initialised and holds no advertisement
    Boot(GD::SCENE_PROGRESS_RESULT, options);
    auto* ad = Comp<Travane::AdMobControllerScript>("AdMob");
    // Set after Boot because the ad object is only created there, and before the press that asks
    // for the advertisement.
    ad->ErrorType = Travane::AdMobControllerScript::ADMOB_ERROR_TYPE::ALL_ERROR; // no reward without an ad
    Press("ProgressResultScript.PointerUpGet");
    // Gives a late answer a few frames to arrive before the offer and the gauge are checked to be
    // unchanged.
    Frames(3);
    EXPECT_TRUE(Active("ImgGetBtn"));
    EXPECT_TRUE(Active("ImgCongra"));
    EXPECT_EQ(StoreInt("GameProgress"), 100);
}

} // namespace
} // namespace rewards_test
