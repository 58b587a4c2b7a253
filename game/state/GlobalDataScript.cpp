// The game state: first use from the store, bounded saving setters, items, gacha price, reward check.
#include "game/state/GlobalDataScript.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"

namespace Travane {

namespace {

using GD = GlobalDataScript;

// Runs at compile time inside the assertions below. substr cuts at the end of a shorter path
// instead of failing, so a path shorter than the prefix simply compares unequal.
constexpr bool HasPrefix(std::string_view path, std::string_view prefix) {
    return path.substr(0, prefix.size()) == prefix;
}

// Tells whether the state has been filled. It is kept apart from the data so that it can be read,
// or lowered for a new fill, without touching the data itself.
bool gInitialised = false;

// Sums of stored counters must not overflow: a stored value is trusted, whatever it is.
int SaturatingAdd(int a, int b) {
    // The sum is taken in 64 bits, where two ints cannot overflow, and then cut back: 2147483647 +
    // 1 gives 2147483648 and returns 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Asks for the current store on each call and keeps no reference, so a store put in place between
// two calls is the one used next.
engine::KeyValueStore& Store() {
    return engine::KeyValueStore::Current();
}

} // namespace

// The resource paths are spelled out so that they read as written; they must keep their prefixes.
static_assert(HasPrefix(GD::RESOURCE_PREFAB_COIN_OBJ, "Framework/Prefab/"));
static_assert(HasPrefix(GD::RESOURCE_PREFAB_REWARD_UP, "Framework/Prefab/"));
static_assert(HasPrefix(GD::RESOURCE_PREFAB_ADS_FAILED, "Framework/Prefab/"));
static_assert(HasPrefix(GD::RESOURCE_PREFAB_STORE_REVIEW, "Framework/Prefab/"));
static_assert(HasPrefix(GD::RESOURCE_SPRITE_STARTRUE, "Framework/Graphics/"));
static_assert(HasPrefix(GD::RESOURCE_SPRITE_STARFALSE, "Framework/Graphics/"));
static_assert(HasPrefix(GD::RESOURCE_SPRITE_VIBE_ON, "Framework/Graphics/"));
static_assert(HasPrefix(GD::RESOURCE_SPRITE_VIBE_OFF, "Framework/Graphics/"));
static_assert(HasPrefix(GD::RESOURCE_SPRITE_ROULETTE_COIN, "Framework/Graphics/"));

// There is no default label: an enumerator added without a case of its own falls past the switch
// and reads as "?".
const char* GlobalDataScript::ToString(E_GAME_MODE mode) {
    switch (mode) {
    case E_GAME_MODE::PLAY:
        return "PLAY";
    case E_GAME_MODE::CLEAR:
        return "CLEAR";
    case E_GAME_MODE::CLEAR_INST:
        return "CLEAR_INST";
    case E_GAME_MODE::BONUS_CLEAR:
        return "BONUS_CLEAR";
    case E_GAME_MODE::REVIEW_CLEAR:
        return "REVIEW_CLEAR";
    case E_GAME_MODE::FAILED:
        return "FAILED";
    case E_GAME_MODE::NEXT:
        return "NEXT";
    }
    return "?";
}

const char* GlobalDataScript::ToString(E_REWARD_ID id) {
    switch (id) {
    case E_REWARD_ID::NONE:
        return "NONE";
    case E_REWARD_ID::SKIP:
        return "SKIP";
    case E_REWARD_ID::CLEAR_BONUS:
        return "CLEAR_BONUS";
    case E_REWARD_ID::STAR_ROULETTE:
        return "STAR_ROULETTE";
    case E_REWARD_ID::PROGRESS_RESULT:
        return "PROGRESS_RESULT";
    case E_REWARD_ID::COINT_GET:
        return "COINT_GET";
    case E_REWARD_ID::ITEM_GET_GACHA:
        return "ITEM_GET_GACHA";
    }
    return "?";
}

// ---------------------------------------------------------------- first use

GlobalDataScript::Data& GlobalDataScript::Live() {
    // Built once and never replaced, so references handed out by the accessors stay bound to the
    // same object even after ResetStatics; only its contents are refilled.
    static Data data;
    if (!gInitialised) {
        // Raised before filling, so that anything reached from inside the first use sees the state
        // being built instead of starting it again.
        gInitialised = true;
        FirstUse(data, true);
    }
    return data;
}

// Assigns every field of Data, not just the stored ones, because after ResetStatics the same
// object is filled again and a skipped field would keep its old value. A field added to Data needs
// a line here too.
void GlobalDataScript::FirstUse(Data& d, bool persist) {
    const engine::KeyValueStore& store = Store();
    d.rouletteItemNum = {};
    // Loading goes through the same bound as setting, and with persist true the result is written
    // back: a stored 120000 becomes 99999 both in memory and in the store.
    PutCoinCount(d, store.GetInt(SAVE_COIN_COUNT, 0), persist);
    d.tempCoin = 0;
    // Read without being written back, so in a new store this key stays absent until SetNowLevel
    // runs. StageNum is loaded from its own key and not derived from this one, so a layout picked
    // by RandamLevel survives a restart.
    d.nowLevel = store.GetInt(SAVE_NOW_LEVEL, 1);
    PutStageNum(d, store.GetInt(SAVE_STAGE_NUM, 1), persist);
    PutStarCount(d, store.GetInt(SAVE_STAR_COUNT, 0), persist);
    d.tempStar = 0;
    // A reward granted but not yet consumed is not saved, so it does not outlive the process.
    d.rewardId = E_REWARD_ID::NONE;
    d.rewardFlg = false;
    PutGameProgress(d, store.GetInt(SAVE_GAME_PROGRESS, 0), persist);
    d.gameUpProgress = 5;
    d.gameMaxLevel = 0;
    d.gameSceneName.clear();
    d.rewardUpGameCoinRate = 5;
    d.gameMode = E_GAME_MODE::PLAY;
    d.unownedItemColor = {0.3f, 0.3f, 0.3f, 1.0f};
    d.itemObjList.clear();
    // The default is the key InitItems gives to its first item, which is also the one it opens, so
    // a new player's selection points at an owned item once the table is built.
    PutSelectItemKeyName(d, store.GetString(SAVE_SELECT_OBJ, "ItemObj1"), persist);
    PutTutorialFlg(d, store.GetInt(SAVE_TUTORIAL_FLG, 0), persist);
    // An absent key loads as VIBE_SELECT_FLG_NULL, which differs from both ON and OFF, so "nothing
    // chosen yet" can be told apart from a choice.
    d.vibeSelectFlg = store.GetInt(SAVE_VIBE_SELECT, VIBE_SELECT_FLG_NULL);
    // The table starts empty, so the index loaded next cannot be checked against it here;
    // GetNowGachaPrice does that when a price is asked for.
    d.gachaPrice.clear();
    d.gachaPriceIndex = store.GetInt(SAVE_GACHA_PRICE_INDEX, 0);
    d.rewardGachaFlg = true;
    d.rewardCoinNum = 100;
    d.rouletteItemNum = {0, 100, 150, 200, 300, 500};
    d.rouletteBlank = 10;
    d.progressCoinNum = 100;
    d.debugFlg = false;
}

// Fills a local object and leaves both the live state and the initialised flag alone, so calling
// it does not count as the first use.
GlobalDataScript::Data GlobalDataScript::Preview() {
    Data d;
    FirstUse(d, false);
    return d;
}

bool GlobalDataScript::IsInitialised() {
    return gInitialised;
}

// Only lowers the flag. The old values stay in place until the next access through Live(), which
// overwrites them.
void GlobalDataScript::ResetStatics() {
    gInitialised = false;
}

// ---------------------------------------------------------------- saved properties

void GlobalDataScript::PutCoinCount(Data& d, int value, bool persist) {
    // Cuts the top only: 100500 becomes 99999, while -5 stays -5. The target is a parameter, not
    // Live(), because FirstUse also fills the local object of Preview.
    d.coinCount = std::min(value, COIN_MAX);
    if (persist) {
        // Saves the member, not the argument, so the store holds the bounded number.
        Store().SetInt(SAVE_COIN_COUNT, d.coinCount);
    }
}

void GlobalDataScript::PutStageNum(Data& d, int value, bool persist) {
    d.stageNum = value;
    if (persist) {
        Store().SetInt(SAVE_STAGE_NUM, d.stageNum);
    }
}

void GlobalDataScript::PutStarCount(Data& d, int value, bool persist) {
    d.starCount = std::min(value, STAR_MAX);
    if (persist) {
        Store().SetInt(SAVE_STAR_COUNT, d.starCount);
    }
}

void GlobalDataScript::PutGameProgress(Data& d, int value, bool persist) {
    d.gameProgress = std::min(value, PROGRESS_MAX);
    if (persist) {
        Store().SetInt(SAVE_GAME_PROGRESS, d.gameProgress);
    }
}

void GlobalDataScript::PutSelectItemKeyName(Data& d, std::string value, bool persist) {
    // The argument is emptied by the move, so the save below has to read the member.
    d.selectItemKeyName = std::move(value);
    if (persist) {
        Store().SetString(SAVE_SELECT_OBJ, d.selectItemKeyName);
    }
}

void GlobalDataScript::PutTutorialFlg(Data& d, int value, bool persist) {
    d.tutorialFlg = value;
    if (persist) {
        Store().SetInt(SAVE_TUTORIAL_FLG, d.tutorialFlg);
    }
}

// Even a plain read goes through Live(), so the first one in the process loads the state and
// writes the bounded values back to the store.
int GlobalDataScript::CoinCount() {
    return Live().coinCount;
}
void GlobalDataScript::SetCoinCount(int value) {
    PutCoinCount(Live(), value, true);
}

int GlobalDataScript::NowLevel() {
    return Live().nowLevel;
}
void GlobalDataScript::SetNowLevel(int value) {
    Live().nowLevel = value;
    Store().SetInt(SAVE_NOW_LEVEL, value);
    // Brings the layout back in line with the level, replacing whatever RandamLevel may have
    // chosen before.
    SetStageNum(value);
}

int GlobalDataScript::StageNum() {
    return Live().stageNum;
}
void GlobalDataScript::SetStageNum(int value) {
    PutStageNum(Live(), value, true);
}

int GlobalDataScript::StarCount() {
    return Live().starCount;
}
void GlobalDataScript::SetStarCount(int value) {
    PutStarCount(Live(), value, true);
}

int GlobalDataScript::GameProgress() {
    return Live().gameProgress;
}
void GlobalDataScript::SetGameProgress(int value) {
    PutGameProgress(Live(), value, true);
}

// Refers to the live string, so a later SetSelectItemKeyName changes what the caller sees; copy it
// to keep the old key.
const std::string& GlobalDataScript::SelectItemKeyName() {
    return Live().selectItemKeyName;
}
void GlobalDataScript::SetSelectItemKeyName(std::string value) {
    PutSelectItemKeyName(Live(), std::move(value), true);
}

int GlobalDataScript::TutorialFlg() {
    return Live().tutorialFlg;
}
void GlobalDataScript::SetTutorialFlg(int value) {
    PutTutorialFlg(Live(), value, true);
}

int GlobalDataScript::VibeSelectFlg() {
    return Live().vibeSelectFlg;
}
void GlobalDataScript::SetVibeSelectFlg(int value) {
    Live().vibeSelectFlg = value;
    Store().SetInt(SAVE_VIBE_SELECT, value);
}

int GlobalDataScript::GachaPriceIndex() {
    return Live().gachaPriceIndex;
}
// Stores the number unchecked. GetNowGachaPrice fits it to the table and uses this setter to save
// the correction.
void GlobalDataScript::SetGachaPriceIndex(int value) {
    Live().gachaPriceIndex = value;
    Store().SetInt(SAVE_GACHA_PRICE_INDEX, value);
}

// ---------------------------------------------------------------- plain properties

int GlobalDataScript::TempCoin() {
    return Live().tempCoin;
}
void GlobalDataScript::SetTempCoin(int value) {
    Live().tempCoin = value;
}
int GlobalDataScript::TempStar() {
    return Live().tempStar;
}
void GlobalDataScript::SetTempStar(int value) {
    Live().tempStar = value;
}
GlobalDataScript::E_REWARD_ID GlobalDataScript::RewardID() {
    return Live().rewardId;
}
void GlobalDataScript::SetRewardID(E_REWARD_ID value) {
    Live().rewardId = value;
}
bool GlobalDataScript::RewardFlg() {
    return Live().rewardFlg;
}
void GlobalDataScript::SetRewardFlg(bool value) {
    Live().rewardFlg = value;
}
GlobalDataScript::E_GAME_MODE GlobalDataScript::GameMode() {
    return Live().gameMode;
}
void GlobalDataScript::SetGameMode(E_GAME_MODE value) {
    Live().gameMode = value;
}
int GlobalDataScript::GameUpProgress() {
    return Live().gameUpProgress;
}
void GlobalDataScript::SetGameUpProgress(int value) {
    Live().gameUpProgress = value;
}
int GlobalDataScript::RewardUpGameCoinRate() {
    return Live().rewardUpGameCoinRate;
}
void GlobalDataScript::SetRewardUpGameCoinRate(int value) {
    Live().rewardUpGameCoinRate = value;
}
int GlobalDataScript::GameMaxLevel() {
    return Live().gameMaxLevel;
}
void GlobalDataScript::SetGameMaxLevel(int value) {
    Live().gameMaxLevel = value;
}
const std::string& GlobalDataScript::GameSceneName() {
    return Live().gameSceneName;
}
void GlobalDataScript::SetGameSceneName(std::string value) {
    Live().gameSceneName = std::move(value);
}
engine::Color GlobalDataScript::UnownedItemColor() {
    return Live().unownedItemColor;
}
bool GlobalDataScript::RewardGachaFlg() {
    return Live().rewardGachaFlg;
}
void GlobalDataScript::SetRewardGachaFlg(bool value) {
    Live().rewardGachaFlg = value;
}
int GlobalDataScript::RewardCoinNum() {
    return Live().rewardCoinNum;
}
void GlobalDataScript::SetRewardCoinNum(int value) {
    Live().rewardCoinNum = value;
}
int GlobalDataScript::RouletteBlank() {
    return Live().rouletteBlank;
}
void GlobalDataScript::SetRouletteBlank(int value) {
    Live().rouletteBlank = value;
}
int GlobalDataScript::ProgressCoinNum() {
    return Live().progressCoinNum;
}
void GlobalDataScript::SetProgressCoinNum(int value) {
    Live().progressCoinNum = value;
}
bool GlobalDataScript::DebugFlg() {
    return Live().debugFlg;
}
void GlobalDataScript::SetDebugFlg(bool value) {
    Live().debugFlg = value;
}

// Hands out the live vector. InitItems clears and refills it, so iterators and element references
// do not survive that call; a copied ItemPtr does.
std::vector<GlobalDataScript::ItemPtr>& GlobalDataScript::ItemObjList() {
    return Live().itemObjList;
}
std::vector<int>& GlobalDataScript::GachaPrice() {
    return Live().gachaPrice;
}
std::array<int, GlobalDataScript::ROULETTE_NUM>& GlobalDataScript::RouletteItemNum() {
    return Live().rouletteItemNum;
}

// ---------------------------------------------------------------- operations

void GlobalDataScript::InitItems(const std::vector<std::string>& icons,
                                 const std::vector<std::string>& prefabs) {
    Data& d = Live();
    // Both checks come before the clear, so a refused call leaves the existing table whole.
    if (icons.size() != prefabs.size()) {
        engine::log::Error("The number of items does not match.");
        return;
    }
    if (icons.empty()) {
        // An empty table would leave no vehicle to drive; keep the one there is.
        engine::log::Error("No items given: the item table is kept.");
        return;
    }
    d.itemObjList.clear();
    for (size_t i = 0; i < icons.size(); ++i) {
        // Keys count from 1, so icons[0] belongs to "ItemObj1". The constructor loads the owned
        // flag stored under that key, so a rebuild keeps ownership. Since the key follows the
        // position, reordering the lists would hand a player's ownership to a different item.
        auto item = std::make_shared<ItemObjScript>(std::string(SAVE_ITEM_OBJ) + std::to_string(i + 1));
        item->Init(icons[i], prefabs[i]);
        d.itemObjList.push_back(std::move(item));
    }
    // Guarantees at least one owned item. It changes nothing if the first is already owned, and
    // front() is valid because empty lists were refused above.
    d.itemObjList.front()->OpenItem();
}

// Returns nullptr before InitItems has run, or when the selected key matches no item in the table,
// so callers have to check.
GlobalDataScript::ItemPtr GlobalDataScript::GetSelectItemObj() {
    Data& d = Live();
    for (const ItemPtr& item : d.itemObjList) {
        if (item->KeyName() == d.selectItemKeyName) {
            return item;
        }
    }
    return nullptr;
}

// Searches in table order, so the lowest-numbered missing item comes first; nullptr also means
// that everything is owned.
GlobalDataScript::ItemPtr GlobalDataScript::GetNotHaveItem() {
    for (const ItemPtr& item : Live().itemObjList) {
        if (item->GetFlg() == ItemObjScript::GET_FLG_FALSE) {
            return item;
        }
    }
    return nullptr;
}

int GlobalDataScript::RandamLevel() {
    const int level = engine::Random::RangeInt(1, GameMaxLevel());
    // Only the layout changes; NowLevel keeps the player's real progress.
    SetStageNum(level);
    return level;
}

// Despite reading like a getter, this can change and save the index. With three prices, index 3 is
// pulled back to 2, so once the table is used up the last price keeps applying.
int GlobalDataScript::GetNowGachaPrice() {
    Data& d = Live();
    if (d.gachaPrice.empty()) {
        engine::log::Error("GetNowGachaPrice: the gacha price table is empty.");
        return 0;
    }
    const int count = static_cast<int>(d.gachaPrice.size());
    if (d.gachaPriceIndex >= count) {
        SetGachaPriceIndex(count - 1);
    } else if (d.gachaPriceIndex < 0) {
        // A stored index below the table would read outside it; the first price is the sound one.
        SetGachaPriceIndex(0);
    }
    // The setter writes to the same object that d refers to, so the index read here is already the
    // corrected one.
    return d.gachaPrice[static_cast<size_t>(d.gachaPriceIndex)];
}

// May step past the last price; the next GetNowGachaPrice brings the index back.
void GlobalDataScript::UpdateGachaPrice() {
    SetGachaPriceIndex(SaturatingAdd(GachaPriceIndex(), 1));
}

bool GlobalDataScript::CheckRewardFlg(E_REWARD_ID rewardId) {
    Data& d = Live();
    // Both the id and the flag must match. A question about another reward returns false and
    // leaves the pending grant for its own caller.
    if (rewardId != d.rewardId || !d.rewardFlg) {
        return false;
    }
    // Cleared before returning, so a second check for the same grant gets false and cannot pay out
    // twice.
    d.rewardFlg = false;
    d.rewardId = E_REWARD_ID::NONE;
    return true;
}

// Sums are made without overflow and then bounded by the setters: 99990 coins plus 50 gives 99999,
// and progress 98 plus 5 gives 100. Call it once per cleared level, since a second call would
// raise progress and level again.
void GlobalDataScript::ClearStage() {
    SetCoinCount(SaturatingAdd(CoinCount(), TempCoin()));
    SetStarCount(SaturatingAdd(StarCount(), TempStar()));
    SetGameProgress(SaturatingAdd(GameProgress(), GameUpProgress()));
    // Zeroed only after being added above; doing it earlier would lose the level's earnings.
    SetTempCoin(0);
    SetTempStar(0);
    SetNowLevel(SaturatingAdd(NowLevel(), 1));
}

} // namespace Travane
