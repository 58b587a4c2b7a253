// The game's one process-wide state: saved progress, the running level, the reward hand-shake, items.
//
// Every member is static; the class is never instantiated. The state fills itself from
// engine::KeyValueStore::Current() inside the first access to any member (see FirstUse in the .cpp
// for the order) and lives for the whole process, across scene switches. Saved properties write to
// the store in their setter, at once; bounds apply from above only. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/Catalogue.h"
#include "game/state/ItemObjScript.h"

namespace game {
struct StateSnapshotAccess;
}

namespace Travane {

class GlobalDataScript {
public:
    GlobalDataScript() = delete;

    static constexpr const char* FRAMEWORK_VER = "1.1.5";
    static constexpr int SCREEN_WIDTH = 1080;
    static constexpr int SCREEN_HEIGHT = 1920;

    static constexpr const char* SCENE_PROGRESS_RESULT = catalogue::kSceneProgressResult;
    static constexpr const char* SCENE_STAR_ROULETTE = catalogue::kSceneStarRoulette;
    static constexpr const char* SCENE_ITEM_COLLECTION = catalogue::kSceneItemCollection;

private:
    static constexpr const char* RESOURCE_PREFAB_PATH = "Framework/Prefab/";
    static constexpr const char* RESOURCE_SPRITE_PATH = "Framework/Graphics/";

public:
    static constexpr const char* RESOURCE_PREFAB_COIN_OBJ = "Framework/Prefab/CoinObj";
    static constexpr const char* RESOURCE_PREFAB_REWARD_UP = "Framework/Prefab/PnlRewardUp";
    static constexpr const char* RESOURCE_PREFAB_ADS_FAILED = "Framework/Prefab/PnlAdsFailed";
    static constexpr const char* RESOURCE_PREFAB_STORE_REVIEW = "Framework/Prefab/PnlStoreReview";
    static constexpr const char* RESOURCE_SPRITE_STARTRUE = "Framework/Graphics/star_true";
    static constexpr const char* RESOURCE_SPRITE_STARFALSE = "Framework/Graphics/star_false";
    static constexpr const char* RESOURCE_SPRITE_VIBE_ON = "Framework/Graphics/vibe_on";
    static constexpr const char* RESOURCE_SPRITE_VIBE_OFF = "Framework/Graphics/vibe_off";
    static constexpr const char* RESOURCE_SPRITE_ROULETTE_COIN = "Framework/Graphics/roulette_coin";

    static constexpr int COIN_MAX = 99999;
    static constexpr int STAR_MAX = 3;
    static constexpr int PROGRESS_MAX = 100;

    static constexpr int VIBE_SELECT_FLG_NULL = 0;
    static constexpr int VIBE_SELECT_FLG_ON = 1;
    static constexpr int VIBE_SELECT_FLG_OFF = 2;

    static constexpr int ROULETTE_NUM = 6;

    static constexpr const char* SAVE_COIN_COUNT = "CoinCount";
    static constexpr const char* SAVE_NOW_LEVEL = "NowLevel";
    static constexpr const char* SAVE_STAGE_NUM = "StageNum";
    static constexpr const char* SAVE_STAR_COUNT = "StarCount";
    static constexpr const char* SAVE_GAME_PROGRESS = "GameProgress";
    static constexpr const char* SAVE_SELECT_OBJ = "SelectObj";
    static constexpr const char* SAVE_TUTORIAL_FLG = "TutorialFlg";
    static constexpr const char* SAVE_VIBE_SELECT = "VibeSelect";
    static constexpr const char* SAVE_GACHA_PRICE_INDEX = "GachaPriceIndex";
    static constexpr const char* SAVE_ITEM_OBJ = "ItemObj";

    enum class E_GAME_MODE : int32_t {
        PLAY = 0,
        CLEAR = 1,
        CLEAR_INST = 2,
        BONUS_CLEAR = 3,
        REVIEW_CLEAR = 4,
        FAILED = 5,
        NEXT = 6,
    };

    enum class E_REWARD_ID : int32_t {
        NONE = 0,
        SKIP = 1,
        CLEAR_BONUS = 2,
        STAR_ROULETTE = 3,
        PROGRESS_RESULT = 4,
        COINT_GET = 5,
        ITEM_GET_GACHA = 6,
    };

    // Member names as written in the code ("PLAY", "CLEAR_BONUS"); "?" for a value outside the list.
    static const char* ToString(E_GAME_MODE mode);
    static const char* ToString(E_REWARD_ID id);

    using ItemPtr = std::shared_ptr<ItemObjScript>;

    // ---- saved progress (each setter saves at once)
    static int CoinCount();
    static void SetCoinCount(int value); // above COIN_MAX becomes COIN_MAX
    static int NowLevel();
    static void SetNowLevel(int value); // also sets StageNum to the same number
    static int StageNum();
    static void SetStageNum(int value);
    static int StarCount();
    static void SetStarCount(int value); // above STAR_MAX becomes STAR_MAX
    static int GameProgress();
    static void SetGameProgress(int value); // above PROGRESS_MAX becomes PROGRESS_MAX
    static const std::string& SelectItemKeyName();
    static void SetSelectItemKeyName(std::string value);
    static int TutorialFlg();
    static void SetTutorialFlg(int value);
    static int VibeSelectFlg();
    static void SetVibeSelectFlg(int value);

    // ---- the running level and the reward hand-shake (not saved)
    static int TempCoin();
    static void SetTempCoin(int value);
    static int TempStar();
    static void SetTempStar(int value);
    static E_REWARD_ID RewardID();
    static void SetRewardID(E_REWARD_ID value);
    static bool RewardFlg();
    static void SetRewardFlg(bool value);
    static E_GAME_MODE GameMode();
    static void SetGameMode(E_GAME_MODE value);

    // ---- tuning written by the game scene (not saved)
    static int GameUpProgress();
    static void SetGameUpProgress(int value);
    static int RewardUpGameCoinRate();
    static void SetRewardUpGameCoinRate(int value);
    static int GameMaxLevel();
    static void SetGameMaxLevel(int value);
    static const std::string& GameSceneName();
    static void SetGameSceneName(std::string value);
    static engine::Color UnownedItemColor();
    static bool RewardGachaFlg();
    static void SetRewardGachaFlg(bool value);
    static int RewardCoinNum();
    static void SetRewardCoinNum(int value);
    static int RouletteBlank();
    static void SetRouletteBlank(int value);
    static int ProgressCoinNum();
    static void SetProgressCoinNum(int value);
    static bool DebugFlg();
    static void SetDebugFlg(bool value);

    // ---- containers, used in place
    static std::vector<ItemPtr>& ItemObjList();
    static std::vector<int>& GachaPrice();
    static std::array<int, ROULETTE_NUM>& RouletteItemNum();

    // ---- operations
    // Rebuilds the item table ("ItemObj1", "ItemObj2", ...) and opens the first item.
    static void InitItems(const std::vector<std::string>& icons, const std::vector<std::string>& prefabs);
    // The item whose key is SelectItemKeyName, or nullptr.
    static ItemPtr GetSelectItemObj();
    // The first item not owned, or nullptr.
    static ItemPtr GetNotHaveItem();
    // A uniform random layout 1 … GameMaxLevel, stored (and saved) as StageNum.
    static int RandamLevel();
    static int GetNowGachaPrice();
    static void UpdateGachaPrice();
    // True once for a granted reward of `rewardId`; consumes the grant.
    static bool CheckRewardFlg(E_REWARD_ID rewardId);
    // Banks the cleared level: coins, stars, progress, then the next level number.
    static void ClearStage();

    // ---- not game operations
    // Whether the first use has happened in this process (tools read it; it never triggers first use).
    static bool IsInitialised();
    // Tests only: forgets everything, so the next access runs the first use again against the
    // current store. No game code calls it.
    static void ResetStatics();

private:
    friend struct game::StateSnapshotAccess;

    struct Data {
        std::array<int, ROULETTE_NUM> rouletteItemNum{};
        int coinCount = 0;
        int tempCoin = 0;
        int nowLevel = 0;
        int stageNum = 0;
        int starCount = 0;
        int tempStar = 0;
        E_REWARD_ID rewardId = E_REWARD_ID::NONE;
        bool rewardFlg = false;
        int gameProgress = 0;
        int gameUpProgress = 0;
        int gameMaxLevel = 0;
        std::string gameSceneName;
        int rewardUpGameCoinRate = 0;
        E_GAME_MODE gameMode = E_GAME_MODE::PLAY;
        engine::Color unownedItemColor{};
        std::vector<ItemPtr> itemObjList;
        std::string selectItemKeyName;
        int tutorialFlg = 0;
        int vibeSelectFlg = 0;
        std::vector<int> gachaPrice;
        int gachaPriceIndex = 0;
        bool rewardGachaFlg = false;
        int rewardCoinNum = 0;
        int rouletteBlank = 0;
        int progressCoinNum = 0;
        bool debugFlg = false;
    };

    static int GachaPriceIndex();
    static void SetGachaPriceIndex(int value);

    // The live state, after running the first use if it has not happened yet.
    static Data& Live();
    // Fills `d` as the first use does; with `persist` false nothing is written to the store.
    static void FirstUse(Data& d, bool persist);
    // What the first use would load from the current store, without writing anything.
    static Data Preview();

    static void PutCoinCount(Data& d, int value, bool persist);
    static void PutStageNum(Data& d, int value, bool persist);
    static void PutStarCount(Data& d, int value, bool persist);
    static void PutGameProgress(Data& d, int value, bool persist);
    static void PutSelectItemKeyName(Data& d, std::string value, bool persist);
    static void PutTutorialFlg(Data& d, int value, bool persist);
};

} // namespace Travane
