// The game state: first use against the store, bounded saving setters, ClearStage, the reward
// hand-shake, the gacha price step, random layouts and the item table.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/state/GlobalDataScript.h"
#include "tests/game/state_fixture.h"

using Travane::GlobalDataScript;
using Travane::ItemObjScript;
using GD = GlobalDataScript;
using E_GAME_MODE = GD::E_GAME_MODE;
using E_REWARD_ID = GD::E_REWARD_ID;

namespace {

// Every test here drives the static game state through GD and checks both sides of it: the value a
// getter returns and the key kept in the store. The first access loads the state, so a test that
// plants stored values writes them before that access, or calls GD::ResetStatics() to stand for a
// restart and make the next access load again. Item flags are the exception, since InitItems reads
// them from the store each time it builds the table.
class StateGlobalData : public state_test::StateFixture {
protected:
    // Numbering starts at 1 to match the item keys: Names("Icon/", 5) gives "Icon/1" to "Icon/5",
    // so table index i holds the name ending in i + 1.
    static std::vector<std::string> Names(const char* prefix, int count) {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i) {
            out.push_back(std::string(prefix) + std::to_string(i));
        }
        return out;
    }
    // Both lists need the same length, because InitItems refuses lists that differ and keeps the
    // table it had.
    static void InitFiveItems() { GD::InitItems(Names("Icon/", 5), Names("Player/Player", 5)); }
    // Every key of the store with its value as text.
    static std::map<std::string, std::string> StoreContents() {
        std::map<std::string, std::string> out;
        for (const auto& e : Store().All()) {
            // Strings are put in quotes so that an integer 1 and a string "1" do not compare
            // equal.
            out[e.key] = e.isInt ? std::to_string(e.intValue) : "\"" + e.stringValue + "\"";
        }
        return out;
    }
};

TEST_F(StateGlobalData, EmptyStoreGivesDefaultsAndFirstUseWritesTheBoundedKeys) {
    // Has to come before any other GD call: asking IsInitialised does not start the first use,
    // while the getter below does.
    EXPECT_FALSE(GD::IsInitialised());
    // Any member starts the first use, inside the access: here a property that is not saved.
    EXPECT_EQ(GD::TempCoin(), 0);
    EXPECT_TRUE(GD::IsInitialised());

    EXPECT_EQ(GD::CoinCount(), 0);
    EXPECT_EQ(GD::NowLevel(), 1);
    EXPECT_EQ(GD::StageNum(), 1);
    EXPECT_EQ(GD::StarCount(), 0);
    EXPECT_EQ(GD::GameProgress(), 0);
    EXPECT_EQ(GD::SelectItemKeyName(), "ItemObj1");
    EXPECT_EQ(GD::TutorialFlg(), 0);
    EXPECT_EQ(GD::VibeSelectFlg(), GD::VIBE_SELECT_FLG_NULL);
    EXPECT_EQ(GD::GetSelectItemObj(), nullptr); // no items before InitItems
    EXPECT_EQ(GD::TempStar(), 0);
    EXPECT_EQ(GD::RewardID(), E_REWARD_ID::NONE);
    EXPECT_FALSE(GD::RewardFlg());
    EXPECT_EQ(GD::GameUpProgress(), 5);
    EXPECT_EQ(GD::GameMaxLevel(), 0);
    EXPECT_EQ(GD::GameSceneName(), "");
    EXPECT_EQ(GD::RewardUpGameCoinRate(), 5);
    EXPECT_EQ(GD::GameMode(), E_GAME_MODE::PLAY);
    const engine::Color unowned = GD::UnownedItemColor();
    EXPECT_FLOAT_EQ(unowned.r, 0.3f);
    EXPECT_FLOAT_EQ(unowned.g, 0.3f);
    EXPECT_FLOAT_EQ(unowned.b, 0.3f);
    EXPECT_FLOAT_EQ(unowned.a, 1.0f);
    EXPECT_TRUE(GD::RewardGachaFlg());
    EXPECT_EQ(GD::RewardCoinNum(), 100);
    EXPECT_EQ(GD::RouletteBlank(), 10);
    EXPECT_EQ(GD::ProgressCoinNum(), 100);
    EXPECT_FALSE(GD::DebugFlg());
    EXPECT_TRUE(GD::ItemObjList().empty());
    EXPECT_TRUE(GD::GachaPrice().empty());
    EXPECT_EQ(GD::RouletteItemNum(), (std::array<int, 6>{0, 100, 150, 200, 300, 500}));

    // Properties loaded through their setters are written back; NowLevel, VibeSelect and the gacha
    // index are assigned directly and stay absent.
    const std::map<std::string, std::string> written = {
        {"CoinCount", "0"}, {"GameProgress", "0"}, {"SelectObj", "\"ItemObj1\""},
        {"StageNum", "1"},  {"StarCount", "0"},    {"TutorialFlg", "0"},
    };
    // Comparing the whole map also fails on a key that should not be there. It runs after the
    // getters above, so it shows too that reading them saves nothing more.
    EXPECT_EQ(StoreContents(), written);

    // The first item is owned once the table is built, and only its flag is saved.
    InitFiveItems();
    ASSERT_EQ(GD::ItemObjList().size(), 5u);
    EXPECT_EQ(GD::ItemObjList()[0]->GetFlg(), ItemObjScript::GET_FLG_TRUE);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(GD::ItemObjList()[i]->GetFlg(), ItemObjScript::GET_FLG_FALSE);
    }
    // The default of -1 tells a missing key from a saved 0. The unowned ItemObj2 reads as 0 in the
    // table although nothing was written for it.
    EXPECT_EQ(Store().GetInt("ItemObj1", -1), 1);
    EXPECT_FALSE(Store().HasKey("ItemObj2"));
    EXPECT_EQ(GD::GetSelectItemObj(), GD::ItemObjList()[0]);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(StateGlobalData, StoredValuesAreLoadedBoundedAndWrittenBack) {
    // The getter is held as a function pointer, so building the table does not touch the state.
    // The load happens at c.read(), after the row's value is in the store.
    struct Case {
        const char* key;
        int stored;
        int (*read)();
        int expected;
        int expectedInStore;
    };
    const Case cases[] = {
        {"CoinCount", 150000, GD::CoinCount, 99999, 99999},
        {"CoinCount", 99999, GD::CoinCount, 99999, 99999},
        {"CoinCount", -40, GD::CoinCount, -40, -40}, // no lower bound
        {"StarCount", 7, GD::StarCount, 3, 3},
        {"GameProgress", 250, GD::GameProgress, 100, 100},
        {"GameProgress", -1, GD::GameProgress, -1, -1},
        {"StageNum", 37, GD::StageNum, 37, 37},
        {"TutorialFlg", 1, GD::TutorialFlg, 1, 1},
        {"VibeSelect", 2, GD::VibeSelectFlg, 2, 2},
        {"NowLevel", 40, GD::NowLevel, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Each row needs its own first use: the statics are reset, the keys written back by the
        // previous row are deleted, and only then is the row's value planted. Without the reset
        // the getter would return the value loaded for an earlier row.
        GD::ResetStatics();
        Store().DeleteAll();
        Store().SetInt(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
        // The fallback -12345 matches no expected value, so a missing key fails the check. A
        // fallback of -1 would hide one in the GameProgress row that expects -1.
        EXPECT_EQ(Store().GetInt(c.key, -12345), c.expectedInStore);
    }

    // NowLevel is assigned without its setter: a random layout saved under "StageNum" stays.
    GD::ResetStatics();
    Store().DeleteAll();
    Store().SetInt("NowLevel", 14);
    Store().SetInt("StageNum", 3);
    Store().SetString("SelectObj", "ItemObj4");
    EXPECT_EQ(GD::NowLevel(), 14);
    EXPECT_EQ(GD::StageNum(), 3);
    EXPECT_EQ(GD::SelectItemKeyName(), "ItemObj4");
}

// NowLevel is left out of the table because its setter also changes StageNum, which has a test of
// its own below.
TEST_F(StateGlobalData, SettersBoundFromAboveOnlyAndSaveAtOnce) {
    struct Case {
        const char* key;
        void (*set)(int);
        int (*get)();
        int given;
        int expected;
    };
    const Case cases[] = {
        {"CoinCount", GD::SetCoinCount, GD::CoinCount, 150000, 99999},
        {"CoinCount", GD::SetCoinCount, GD::CoinCount, 99998, 99998},
        {"CoinCount", GD::SetCoinCount, GD::CoinCount, -7, -7},
        {"StarCount", GD::SetStarCount, GD::StarCount, 4, 3},
        {"StarCount", GD::SetStarCount, GD::StarCount, -2, -2},
        {"GameProgress", GD::SetGameProgress, GD::GameProgress, 101, 100},
        {"GameProgress", GD::SetGameProgress, GD::GameProgress, 100, 100},
        {"StageNum", GD::SetStageNum, GD::StageNum, 123456, 123456},
        {"TutorialFlg", GD::SetTutorialFlg, GD::TutorialFlg, 1, 1},
        {"VibeSelect", GD::SetVibeSelectFlg, GD::VibeSelectFlg, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " <- " + std::to_string(c.given));
        c.set(c.given);
        EXPECT_EQ(c.get(), c.expected);
        EXPECT_EQ(Store().GetInt(c.key, -12345), c.expected);
    }
    GD::SetSelectItemKeyName("ItemObj3");
    EXPECT_EQ(Store().GetString("SelectObj"), "ItemObj3");

    // Values survive a restart of the app: a fresh first use reads them back.
    GD::ResetStatics();
    // These are the values left by the last rows of the table and by the call above. StageNum
    // comes back as 123456, so it is unbounded on loading as well as on setting.
    EXPECT_EQ(GD::VibeSelectFlg(), 2);
    EXPECT_EQ(GD::SelectItemKeyName(), "ItemObj3");
    EXPECT_EQ(GD::StageNum(), 123456);
}

TEST_F(StateGlobalData, SettingNowLevelAlwaysResetsStageNum) {
    GD::SetGameMaxLevel(11);
    GD::SetNowLevel(12);
    // The draw lies in 1 to 11 and saves only StageNum, leaving NowLevel at 12. As it can never be
    // 12, the check for 12 after the second SetNowLevel cannot pass by chance.
    const int layout = GD::RandamLevel();
    EXPECT_EQ(GD::StageNum(), layout);
    EXPECT_EQ(GD::NowLevel(), 12);
    GD::SetNowLevel(12); // same level again: the random layout goes
    EXPECT_EQ(GD::StageNum(), 12);
    EXPECT_EQ(Store().GetInt("StageNum"), 12);
    EXPECT_EQ(Store().GetInt("NowLevel"), 12);
}

TEST_F(StateGlobalData, ClearStageBanksBoundedValuesThenAdvancesTheLevel) {
    struct Case {
        const char* name;
        int coins, tempCoin, stars, tempStar, progress, level, stageNum;
        int expCoins, expStars, expProgress;
    };
    // Progress grows by GameUpProgress, which is 5 by default. In the first row coins go 99989 +
    // 20 = 100009, cut to 99999, stars 2 + 3 = 5, cut to 3, and progress 98 + 5 = 103, cut to 100.
    // In the last row -30 + 10 stays -20, as there is no lower bound.
    const Case cases[] = {
        {"at the bounds", GD::COIN_MAX - 10, 20, 2, 3, 98, 11, 11, 99999, 3, 100},
        {"plain sums", 10, 5, 0, 1, 40, 1, 1, 15, 1, 45},
        {"random layout replaced", 0, 0, 3, 0, 100, 13, 5, 0, 3, 100},
        {"negative kept", -30, 10, -1, 1, -5, 2, 2, -20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GD::SetCoinCount(c.coins);
        GD::SetStarCount(c.stars);
        GD::SetGameProgress(c.progress);
        GD::SetNowLevel(c.level);
        // Must follow SetNowLevel, which overwrites StageNum. In the third row the level is 13 and
        // the layout 5; in the other order the layout would already be 13 and the row would test
        // nothing special.
        GD::SetStageNum(c.stageNum);
        GD::SetTempCoin(c.tempCoin);
        GD::SetTempStar(c.tempStar);
        GD::SetGameMode(E_GAME_MODE::CLEAR);

        GD::ClearStage();

        EXPECT_EQ(GD::CoinCount(), c.expCoins);
        EXPECT_EQ(GD::StarCount(), c.expStars);
        EXPECT_EQ(GD::GameProgress(), c.expProgress);
        // The stage's coins and stars are spent once banked, so they cannot be added again by the
        // next clear.
        EXPECT_EQ(GD::TempCoin(), 0);
        EXPECT_EQ(GD::TempStar(), 0);
        EXPECT_EQ(GD::NowLevel(), c.level + 1);
        EXPECT_EQ(GD::StageNum(), c.level + 1);
        EXPECT_EQ(GD::GameMode(), E_GAME_MODE::CLEAR); // the caller writes NEXT
        EXPECT_EQ(Store().GetInt("CoinCount"), c.expCoins);
        EXPECT_EQ(Store().GetInt("StarCount"), c.expStars);
        EXPECT_EQ(Store().GetInt("GameProgress"), c.expProgress);
        EXPECT_EQ(Store().GetInt("NowLevel"), c.level + 1);
        EXPECT_EQ(Store().GetInt("StageNum"), c.level + 1);
    }
}

// The bounds work from above only, so a 32-bit sum such as INT32_MAX + 5 that wrapped to a
// negative number would slip under them and be saved. The sums have to reach the bound without
// wrapping.
TEST_F(StateGlobalData, ClearStageSumsDoNotOverflow) {
    GD::SetTempCoin(INT32_MAX);
    GD::SetCoinCount(5);
    GD::SetTempStar(INT32_MAX);
    GD::SetStarCount(1);
    GD::SetGameUpProgress(INT32_MAX);
    GD::SetGameProgress(1);
    GD::ClearStage();
    EXPECT_EQ(GD::CoinCount(), GD::COIN_MAX);
    EXPECT_EQ(GD::StarCount(), GD::STAR_MAX);
    EXPECT_EQ(GD::GameProgress(), GD::PROGRESS_MAX);
}

// A reward needs two things, the id of the request and the granted flag. CheckRewardFlg answers
// true when the flag is set and the id is the one asked for, and then clears both, so one grant
// pays once.
TEST_F(StateGlobalData, RewardHandShakeIsConsumedOnlyByTheMatchingId) {
    GD::SetRewardID(E_REWARD_ID::CLEAR_BONUS);
    GD::SetRewardFlg(true);
    // (checked id, result, RewardID after, RewardFlg after), in order.
    struct Step {
        E_REWARD_ID check;
        bool result;
        E_REWARD_ID idAfter;
        bool flgAfter;
    };
    // The steps share one state and their order matters: the two mismatches must leave the grant
    // untouched for the third step to succeed.
    const Step steps[] = {
        {E_REWARD_ID::SKIP, false, E_REWARD_ID::CLEAR_BONUS, true},
        {E_REWARD_ID::NONE, false, E_REWARD_ID::CLEAR_BONUS, true},
        {E_REWARD_ID::CLEAR_BONUS, true, E_REWARD_ID::NONE, false},
        {E_REWARD_ID::CLEAR_BONUS, false, E_REWARD_ID::NONE, false}, // same frame, already consumed
        {E_REWARD_ID::NONE, false, E_REWARD_ID::NONE, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        EXPECT_EQ(GD::CheckRewardFlg(s.check), s.result);
        EXPECT_EQ(GD::RewardID(), s.idAfter);
        EXPECT_EQ(GD::RewardFlg(), s.flgAfter);
    }

    // A request pending without a grant answers false to its own id.
    GD::SetRewardID(E_REWARD_ID::SKIP);
    EXPECT_FALSE(GD::CheckRewardFlg(E_REWARD_ID::SKIP));
    EXPECT_EQ(GD::RewardID(), E_REWARD_ID::SKIP);
    // A later request overwrites the id; the granted flag waits for that id.
    GD::SetRewardFlg(true);
    GD::SetRewardID(E_REWARD_ID::PROGRESS_RESULT);
    // This refused check must not clear the flag, or the matching check on the next line would
    // fail.
    EXPECT_FALSE(GD::CheckRewardFlg(E_REWARD_ID::SKIP));
    EXPECT_TRUE(GD::CheckRewardFlg(E_REWARD_ID::PROGRESS_RESULT));
}

TEST_F(StateGlobalData, GachaPriceStepsThroughTheTableAndSavesTheBoundedIndex) {
    // Planted before the first GD access, which is the one that loads it. The table has ten
    // prices, so index 12 is brought down to 9, the last price, and the read saves the corrected
    // index.
    Store().SetInt("GachaPriceIndex", 12);
    GD::GachaPrice() = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    EXPECT_EQ(GD::GetNowGachaPrice(), 1000);
    EXPECT_EQ(Store().GetInt("GachaPriceIndex"), 9);
    GD::UpdateGachaPrice();
    EXPECT_EQ(Store().GetInt("GachaPriceIndex"), 10); // not bounded here
    EXPECT_EQ(GD::GetNowGachaPrice(), 1000);
    EXPECT_EQ(Store().GetInt("GachaPriceIndex"), 9);

    // From a fresh start: one step per purchase, then the last price stays.
    Store().SetInt("GachaPriceIndex", 0);
    GD::ResetStatics();
    GD::GachaPrice() = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    std::vector<int> prices;
    // Purchases 1 to 10 use indexes 0 to 9. After that each update saves 10 and the next read
    // brings it back to 9, which gives 1000 three times in all.
    for (int purchase = 0; purchase < 12; ++purchase) {
        prices.push_back(GD::GetNowGachaPrice());
        GD::UpdateGachaPrice();
    }
    EXPECT_EQ(prices, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000, 1000}));
}

TEST_F(StateGlobalData, GachaPriceOutsideTheTableIsRefusedSafely) {
    // No prices yet: an error line, no read outside the table.
    EXPECT_EQ(GD::GetNowGachaPrice(), 0);
    EXPECT_EQ(TakeErrors().size(), 1u);
    // A damaged negative index reads the first price and is saved back as 0.
    Store().SetInt("GachaPriceIndex", -3);
    GD::ResetStatics();
    GD::GachaPrice() = {100, 200};
    // The index -3 is raised to 0 during the read, so the lower end is corrected and saved just
    // like the upper one.
    EXPECT_EQ(GD::GetNowGachaPrice(), 100);
    EXPECT_EQ(Store().GetInt("GachaPriceIndex", -1), 0);
}

TEST_F(StateGlobalData, RandamLevelDrawsEveryLayoutInRangeAndSavesIt) {
    // The highest layout starts at 0, so it has to be set before drawing.
    GD::SetGameMaxLevel(11);
    std::set<int> seen;
    // With 11 layouts drawn about evenly, the chance that 2000 draws miss one is far below one in
    // a billion, so the size check below does not fail at random.
    for (int i = 0; i < 2000; ++i) {
        const int level = GD::RandamLevel();
        ASSERT_GE(level, 1);
        ASSERT_LE(level, 11);
        ASSERT_EQ(GD::StageNum(), level);
        ASSERT_EQ(Store().GetInt("StageNum"), level);
        seen.insert(level);
    }
    EXPECT_EQ(seen.size(), 11u);
}

TEST_F(StateGlobalData, InitItemsTwiceRebuildsTheTableFromTheStore) {
    InitFiveItems();
    // Plain auto makes a copy of the list, so the old entries remain available for comparison
    // after the rebuild replaces the table.
    const auto firstTable = GD::ItemObjList();
    firstTable[1]->OpenItem();
    EXPECT_EQ(Store().GetInt("ItemObj2"), 1);
    // Another screen writes a flag straight to the store (as a restart would bring it back).
    Store().SetInt("ItemObj4", 1);

    GD::InitItems(Names("Icon/B", 5), Names("Player/B", 5));
    const auto& table = GD::ItemObjList();
    ASSERT_EQ(table.size(), 5u);
    // Item 1 is opened by InitItems itself, item 2 was saved by OpenItem, and item 4 was written
    // straight to the store. Items 3 and 5 have no key and read as 0.
    const std::vector<int> flags = {1, 1, 0, 1, 0};
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(table[i], firstTable[i]); // fresh records
        EXPECT_EQ(table[i]->KeyName(), "ItemObj" + std::to_string(i + 1));
        EXPECT_EQ(table[i]->IconFile(), "Icon/B" + std::to_string(i + 1));
        EXPECT_EQ(table[i]->ObjPrefab(), "Player/B" + std::to_string(i + 1));
        EXPECT_EQ(table[i]->GetFlg(), flags[i]);
    }
    // A reset item stays reset through a rebuild; the first item is opened again.
    table[0]->DebugInitGetFlg();
    table[1]->DebugInitGetFlg();
    EXPECT_EQ(Store().GetInt("ItemObj1", -1), 0);
    InitFiveItems();
    EXPECT_EQ(GD::ItemObjList()[0]->GetFlg(), 1);
    EXPECT_EQ(Store().GetInt("ItemObj1", -1), 1);
    EXPECT_EQ(GD::ItemObjList()[1]->GetFlg(), 0);
}

TEST_F(StateGlobalData, MismatchedOrEmptyItemArraysKeepTheTable) {
    InitFiveItems();
    const auto before = GD::ItemObjList();
    // Empties the log so that the next check sees the message of the refused call alone.
    engine::log::Clear();
    GD::InitItems(Names("Icon/", 4), Names("Player/Player", 5));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"The number of items does not match."});
    EXPECT_EQ(GD::ItemObjList(), before);
    // An empty table would leave no vehicle: refused the same way.
    GD::InitItems({}, {});
    EXPECT_EQ(TakeErrors().size(), 1u);
    // The entries are compared as pointers, so this shows that the same records are still in
    // place, not a rebuilt table with equal contents.
    EXPECT_EQ(GD::ItemObjList(), before);
}

TEST_F(StateGlobalData, LookupsOfSelectedAndMissingItems) {
    InitFiveItems();
    struct Case {
        const char* selected;
        int expectedIndex; // -1: none
    };
    // The match is exact and case-sensitive, and key ItemObjN sits at index N - 1. An unknown name
    // is accepted by the setter, so callers of GetSelectItemObj have to expect null.
    const Case cases[] = {{"ItemObj1", 0}, {"ItemObj5", 4}, {"ItemObj9", -1}, {"itemobj2", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        GD::SetSelectItemKeyName(c.selected);
        const auto found = GD::GetSelectItemObj();
        if (c.expectedIndex < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            EXPECT_EQ(found, GD::ItemObjList()[static_cast<size_t>(c.expectedIndex)]);
        }
    }

    // The search returns the first unowned item in table order. Item 1 is owned from the start, so
    // item 2 comes first; with 2 and 4 opened it is item 3, and with all five owned the result is
    // null.
    EXPECT_EQ(GD::GetNotHaveItem(), GD::ItemObjList()[1]);
    GD::ItemObjList()[1]->OpenItem();
    GD::ItemObjList()[3]->OpenItem();
    EXPECT_EQ(GD::GetNotHaveItem(), GD::ItemObjList()[2]);
    GD::ItemObjList()[2]->OpenItem();
    GD::ItemObjList()[4]->OpenItem();
    EXPECT_EQ(GD::GetNotHaveItem(), nullptr);
    // Any non-zero stored flag counts as owned.
    Store().SetInt("ItemObj3", 7);
    Store().SetInt("ItemObj2", 0);
    // The rebuild is what brings the planted flags into the table. Item 2 is now the sole unowned
    // one, and opening it leaves none, which proves that the 7 stored for item 3 counts as owned.
    InitFiveItems();
    EXPECT_EQ(GD::GetNotHaveItem(), GD::ItemObjList()[1]);
    GD::ItemObjList()[1]->OpenItem();
    EXPECT_EQ(GD::GetNotHaveItem(), nullptr);
}

} // namespace
