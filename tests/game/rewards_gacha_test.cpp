// The item gacha: the cursor's walk and the phase timing, the grant, prices, the advertisement gacha.
#include <cmath>
#include <vector>

#include "game/rewards/ItemGachaScript.h"
#include "rewards_fixture.h"
#include "tests/support/CaseNames.h"

namespace rewards_test {
namespace {

using Gacha = Travane::ItemGachaScript;

// Drives the skin gacha of the item collection scene from the press to the grant and checks the
// cursor, the timing and the stored result. A typical case fills the store, boots the scene,
// presses a gacha button and hands the running roll to Record, which steps frames until the script
// is idle again and returns the cursor moves with their times. The checks compare these with the
// unowned skins and read coins, price index and ownership back from the store. One suite repeats
// the timing at three frame lengths.
class RewardsGacha : public RewardsWorld {
protected:
    // The coin button and the advertisement button each carry a script of their own, so a test has
    // to read the roll state from the one it pressed.
    Gacha* CoinGacha() { return Comp<Gacha>("ImgGacha"); }
    Gacha* AdGacha() { return Comp<Gacha>("ImgGachaRe"); }

    // One cursor move: the level time of the frame in which it was seen, the skin selected after
    // that frame and the phase the script was then in.
    struct Step {
        double time;
        std::string key;
        int mode;
    };
    struct Roll {
        std::vector<Step> steps;
        double startTime = 0;     // when the roll started
        double decelerateAt = -1; // first frame in the slow phase
        double endAt = -1;        // frame in which the skin was granted
    };

    // Runs the frames of a roll that has just started, recording every cursor step.
    Roll Record(Gacha* gacha, float dt, double startTime) {
        Roll roll;
        roll.startTime = startTime;
        std::string last = GD::SelectItemKeyName();
        // A change of either the key or the number counts as a step, so a move that alters only
        // one of them is still recorded.
        int lastSelect = gacha->SelectItemNum;
        // Gives up after 10 simulated seconds. A roll that has not finished by then leaves endAt
        // at -1, which a caller can test for.
        for (int i = 0; i < static_cast<int>(10.0f / dt) && gacha->AnimMode != Gacha::ANIME_IDLE; ++i) {
            Frame(dt);
            const double now = world_->time().timeSinceLevelLoad;
            if (gacha->AnimMode == Gacha::ANIME_DECELERATE && roll.decelerateAt < 0) {
                roll.decelerateAt = now;
            }
            // The frame that returns to idle is noted as the end and not as a step, although the
            // grant may change the selected key. The won skin is therefore missing from steps.
            if (gacha->AnimMode == Gacha::ANIME_IDLE) {
                roll.endAt = now;
            } else if (gacha->SelectItemNum != lastSelect || GD::SelectItemKeyName() != last) {
                roll.steps.push_back({now, GD::SelectItemKeyName(), gacha->AnimMode});
            }
            last = GD::SelectItemKeyName();
            lastSelect = gacha->SelectItemNum;
        }
        return roll;
    }
};

class RewardsGachaFrameRate : public RewardsGacha,
                              public ::testing::WithParamInterface<test_support::FrameRate> {};

TEST_P(RewardsGachaFrameRate, CursorStepsAndPhaseTiming) {
    const test_support::FrameRate& c = GetParam();
    Store().SetInt("CoinCount", 1000);
    BootOptions options;
    options.before = [] { Own(3); };
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    Gacha* g = CoinGacha();
    // The press frame starts the roll and takes the first step at once (the step timer starts at 0).
    Press("ItemGachaScript.PointerUpGacha");
    // The clock is read after the press frame, which is the frame that started the roll, so phase
    // lengths and the first gap are measured from there.
    const double start = world_->time().timeSinceLevelLoad;
    ASSERT_EQ(g->AnimMode, Gacha::ANIME_START);
    EXPECT_GE(g->AnimeStartTime, 2.5f);
    EXPECT_LE(g->AnimeStartTime, 3.5f);
    std::vector<std::string> notGot;
    for (auto& item : g->NotGetItems) {
        notGot.push_back(item->KeyName());
    }
    EXPECT_EQ(notGot, (std::vector<std::string>{"ItemObj2", "ItemObj4", "ItemObj5"}));
    EXPECT_EQ(GD::SelectItemKeyName(), "ItemObj2");
    EXPECT_EQ(g->SelectItemNum, 1);
    EXPECT_TRUE(Active("PnlFilter"));
    EXPECT_EQ(Comp<engine::Image>("ImgSelectItem")->color, GD::UnownedItemColor());

    Roll roll = Record(g, c.dt, start);
    ASSERT_GT(roll.endAt, 0);
    // Fast phase: AnimeStartTime long (to a frame), a step every 0.1 s; slow phase: 2 s, a step every 0.5
    // s.
    EXPECT_NEAR(roll.decelerateAt - start, g->AnimeStartTime, 1.5 * c.dt);
    EXPECT_NEAR(roll.endAt - roll.decelerateAt, 2.0, 2.5 * c.dt);
    double prev = start;
    int fast = 0;
    int slow = 0;
    for (const Step& s : roll.steps) {
        const double gap = s.time - prev;
        // The first slow step has its predecessor in the fast phase, so neither interval applies
        // and -1 leaves its gap unchecked. From the second slow step on, 0.5 s is required.
        const double want = s.mode == Gacha::ANIME_START ? 0.1 : (prev < roll.decelerateAt ? -1 : 0.5);
        if (want > 0) {
            EXPECT_NEAR(gap, want, 1.01 * c.dt) << "step at " << s.time;
        }
        (s.mode == Gacha::ANIME_START ? fast : slow) += 1;
        prev = s.time;
    }
    // A step lands on the first frame at or after its due time: 0.1 s to 0.1 s plus a frame apart.
    EXPECT_GE(fast + 1, std::floor(g->AnimeStartTime / (0.1 + c.dt)));
    // The added 1 is the step of the press frame, which happened before recording began. For a
    // fast phase of 2.95 s at 60 fps the bounds are floor(2.95 / 0.1167) = 25 and ceil(29.5) + 1 =
    // 31.
    EXPECT_LE(fast + 1, std::ceil(g->AnimeStartTime / 0.1) + 1);
    // Two seconds at 0.5 s give about four steps. The margin of one covers where the phase change
    // falls between two steps and the last frame, which is not recorded.
    EXPECT_GE(slow, 3);
    EXPECT_LE(slow, 5);
    // The cursor walks the unowned skins in order, cyclically.
    std::vector<std::string> walk = {"ItemObj2"};
    for (const Step& s : roll.steps) {
        walk.push_back(s.key);
    }
    for (size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i], notGot[i % 3]) << "step " << i;
    }
    // The won skin is the one after the last shown.
    const std::string won = notGot[walk.size() % 3];
    // The last key shown has index (size - 1) % 3, so size % 3 is the next one. With 31 keys shown
    // the last is index 0, ItemObj2, and the win is index 1, ItemObj4.
    EXPECT_EQ(GD::SelectItemKeyName(), won);
    EXPECT_EQ(Store().GetString("SelectObj"), won);
    EXPECT_EQ(StoreInt(won), 1);
    EXPECT_EQ(StoreInt("CoinCount"), 900);
    EXPECT_EQ(StoreInt("GachaPriceIndex"), 1);
    EXPECT_EQ(TextOf("TxtGachaPrice"), "200");
    EXPECT_EQ(Comp<engine::Image>("ImgSelectItem")->color, engine::Color::White());
    EXPECT_TRUE(Active("EffectRay"));
    EXPECT_FALSE(Active("PnlFilter"));
}

// At each of these rates 0.1 s is a whole number of frames (6, 3 and 5). A step can thus fall due
// right on a frame, where rounding may push it to the next, and the gap check allows a full frame
// for that.
INSTANTIATE_TEST_SUITE_P(FrameRates, RewardsGachaFrameRate,
                         ::testing::Values(test_support::FrameRate{"60 fps", 1.0f / 60.0f},
                                           test_support::FrameRate{"30 fps", 1.0f / 30.0f},
                                           test_support::FrameRate{"50 fps", 0.02f}),
                         test_support::CaseName());

TEST_F(RewardsGacha, PaidRollsCostTheRisingPriceAndTheCursorCarriesOver) {
    Store().SetInt("CoinCount", 300);
    Boot(GD::SCENE_ITEM_COLLECTION);
    EXPECT_EQ(TextOf("TxtGachaPrice"), "100");
    Press("ItemGachaScript.PointerUpGacha");
    Record(CoinGacha(), 1.0f / 60.0f, 0);
    EXPECT_EQ(StoreInt("CoinCount"), 200);
    EXPECT_EQ(TextOf("TxtGachaPrice"), "200");
    // Read after the first roll has ended, so a value above zero shows that the timer was not
    // cleared by the grant.
    const float stopTime = CoinGacha()->StopTime;
    EXPECT_GT(stopTime, 0.0f) << "the step timer is carried into the next roll";

    Seconds(2.1f);
    EXPECT_FALSE(Active("EffectRay")) << "the rays go 2 s after the win";
    Press("ItemGachaScript.PointerUpGacha");
    ASSERT_EQ(CoinGacha()->AnimMode, Gacha::ANIME_START);
    Record(CoinGacha(), 1.0f / 60.0f, 0);
    // The two rolls cost 100 and 200, which uses up the 300 coins; the third price is then 300.
    EXPECT_EQ(StoreInt("CoinCount"), 0);
    EXPECT_EQ(TextOf("TxtGachaPrice"), "300");
    int owned = 0;
    for (auto& item : GD::ItemObjList()) {
        // The flag is 1 for an owned skin and 0 otherwise, so the sum counts them: the one owned
        // from the start plus two wins.
        owned += item->GetFlg();
    }
    EXPECT_EQ(owned, 3);

    Press("ItemGachaScript.PointerUpGacha");
    EXPECT_EQ(CoinGacha()->AnimMode, Gacha::ANIME_IDLE) << "too few coins: nothing happens";
}

TEST_F(RewardsGacha, PressesDuringARollAreIgnored) {
    Store().SetInt("CoinCount", 1000);
    Boot(GD::SCENE_ITEM_COLLECTION);
    Press("ItemGachaScript.PointerUpGacha");
    const float length = CoinGacha()->AnimeStartTime;
    Seconds(0.5f);
    // The filter covers the button; call the handler directly as a second binding would.
    CoinGacha()->PointerUpGacha();
    // An unchanged phase length is the sign that the second call did not start the roll anew; the
    // coin check below shows that it did not charge again either.
    EXPECT_EQ(CoinGacha()->AnimeStartTime, length);
    EXPECT_FALSE(Pressable("ItemGachaScript.PointerUpGacha")) << "the filter panel covers the button";
    Record(CoinGacha(), 1.0f / 60.0f, 0);
    EXPECT_EQ(StoreInt("CoinCount"), 900) << "charged once";
}

TEST_F(RewardsGacha, TheLastMissingSkinIsWonAndTheGachaHides) {
    Store().SetInt("CoinCount", 5000);
    // Index 9 is the last of the ten prices, 1000, so this roll takes 5000 coins down to 4000 and
    // has no higher price to move on to.
    Store().SetInt("GachaPriceIndex", 9);
    BootOptions options;
    options.before = [] {
        Own(2);
        Own(3);
        Own(5);
    };
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    EXPECT_EQ(TextOf("TxtGachaPrice"), "1000");
    Press("ItemGachaScript.PointerUpGacha");
    Roll roll = Record(CoinGacha(), 1.0f / 60.0f, 0);
    for (const Step& s : roll.steps) {
        EXPECT_EQ(s.key, "ItemObj4");
    }
    EXPECT_EQ(StoreInt("ItemObj4"), 1);
    EXPECT_EQ(StoreInt("CoinCount"), 4000);
    EXPECT_EQ(TextOf("TxtGachaPrice"), "1000") << "the price stays at the last step";
    EXPECT_EQ(StoreInt("GachaPriceIndex"), 9) << "bounded again when the new price is read";
    EXPECT_FALSE(Active("ImgGacha"));
}

TEST_F(RewardsGacha, TheAdvertisementGachaNeitherChecksNorTakesCoins) {
    BootOptions options;
    // The flag has to be set before the scene starts, as the button to show is already checked
    // right after Boot.
    options.before = [] { GD::SetRewardGachaFlg(true); };
    Boot(GD::SCENE_ITEM_COLLECTION, options);
    EXPECT_TRUE(Active("ImgGachaRe"));
    EXPECT_FALSE(Active("ImgGacha"));
    Press("ItemGachaScript.PointerUpGachaRe");
    Frame();
    ASSERT_EQ(AdGacha()->AnimMode, Gacha::ANIME_START) << "the debug skip grants the roll";
    Record(AdGacha(), 1.0f / 60.0f, 0);
    EXPECT_EQ(StoreInt("CoinCount"), 0);
    // Accepts both a key that was never written and one that holds 0; only a raised price index
    // fails.
    EXPECT_FALSE(Store().HasKey("GachaPriceIndex") && StoreInt("GachaPriceIndex") != 0);
    int owned = 0;
    for (auto& item : GD::ItemObjList()) {
        owned += item->GetFlg();
    }
    EXPECT_EQ(owned, 2);
}

} // namespace
} // namespace rewards_test
