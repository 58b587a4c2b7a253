// The coin gacha tells the player what happens: greyed while the coins are short, a refused press
// shakes, says so and knocks instead of clicking; a roll that ends reveals the new skin.
#include "content/Content.h"
#include "engine/ui/Image.h"
#include "game/Game.h"
#include "game/rewards/GachaFeedbackScript.h"
#include "game/stage/GameMainScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/game/game_scene.h"
#include "tests/support/GameTest.h"

namespace {

using GD = Travane::GlobalDataScript;
using Feedback = Travane::GachaFeedbackScript;

// Presses the coin gacha in the item collection scene, with the whole game content installed, and
// checks what the player then sees and hears. Start writes the start-up values, sets the coins and
// lets the scene settle; each test then presses the button and steps frames while it reads
// captions, tint, position and scale. One test starts a single coin short of the price, the other
// with 500 to spare.
class RewardsGachaFeedback : public game_test::GameTest {
protected:
    void Start(int coins) {
        GameMainScript::WriteStartUpValues();
        GD::SetCoinCount(coins);
        content::Install(*world_);
        world_->StartScene(GD::SCENE_ITEM_COLLECTION);
        Frames(3);
        // Drops the sounds made while the scene starts, so that later counts cover only what
        // follows the press.
        engine::AudioSource::ClearEvents();
    }
    static int Played(const std::string& clip) {
        return static_cast<int>(game_scene::TakeSounds(clip).size());
    }
};

TEST_F(RewardsGachaFeedback, ShortCoinsGreyTheButtonAndARefusedPressSaysSo) {
    Start(GD::GetNowGachaPrice() - 1);
    ASSERT_TRUE(Pressable("ImgGacha"));
    const engine::Color tint = Comp<engine::Image>("ImgGacha")->color;
    EXPECT_LT(tint.r, 0.9f) << "looks disabled";
    const float home = Obj("ImgGacha")->transform().LocalPosition().x;
    const int coins = GD::CoinCount();

    Press("ImgGacha");
    EXPECT_TRUE(Active("TxtGachaShort"));
    EXPECT_EQ(Played("Sound/deny"), 1);
    EXPECT_EQ(Played("Sound/click"), 0) << "the knock stands for the click";
    Frames(3);
    EXPECT_NE(Obj("ImgGacha")->transform().LocalPosition().x, home) << "shakes";
    EXPECT_EQ(GD::CoinCount(), coins);
    Seconds(Feedback::MESSAGE_TIME + 0.1f);
    EXPECT_FALSE(Active("TxtGachaShort"));
    EXPECT_FLOAT_EQ(Obj("ImgGacha")->transform().LocalPosition().x, home);
}

TEST_F(RewardsGachaFeedback, AWonSkinIsRevealed) {
    Start(GD::GetNowGachaPrice() + 500);
    EXPECT_FLOAT_EQ(Comp<engine::Image>("ImgGacha")->color.r, 1.0f);
    Press("ImgGacha");
    EXPECT_EQ(Played("Sound/click"), 1);
    EXPECT_FALSE(Active("TxtNewSkin"));
    // The length of a roll varies, so frames are stepped until the caption shows. The limit is 480
    // frames, and the assertion after the loop fails if the caption never came.
    for (int i = 0; i < 60 * 8 && !Active("TxtNewSkin"); ++i) {
        Frame();
    }
    ASSERT_TRUE(Active("TxtNewSkin"));
    // The scale is read one frame after the caption appears, while the skin is still growing.
    Frame();
    EXPECT_LT(Obj("ImgSelectItem")->transform().LocalScale().x, 1.0f) << "the skin pops in";
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Obj("ImgSelectItem")->transform().LocalScale().x, 1.0f);
    Seconds(Feedback::REVEAL_TIME);
    EXPECT_FALSE(Active("TxtNewSkin"));
}

} // namespace
