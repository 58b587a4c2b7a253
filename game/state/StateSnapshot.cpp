// Game state in the scenario runner's snapshot ("state"), and the reset of the state's statics.
//
// Reading the snapshot never writes to the store. Once the game has touched the state, the snapshot
// shows the live values. Before that (no scene has asked for anything yet) it shows what the first
// use would load from the current store, computed without saving, with "initialised": false; the
// state itself stays untouched, so the game's own first use still happens, with its writes, when
// the game gets there.
#include "game/SnapshotParts.h"

#include "game/services/FirebaseControllerScript.h"
#include "game/services/GAManagerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"

namespace game {

struct StateSnapshotAccess {
    using GD = Travane::GlobalDataScript;

    static nlohmann::json State() {
        const bool live = GD::IsInitialised();
        const GD::Data d = live ? GD::Live() : GD::Preview();
        nlohmann::json items = nlohmann::json::array();
        for (const GD::ItemPtr& item : d.itemObjList) {
            items.push_back({{"KeyName", item->KeyName()},
                             {"IconFile", item->IconFile()},
                             {"ObjPrefab", item->ObjPrefab()},
                             {"GetFlg", item->GetFlg()}});
        }
        return {
            {"initialised", live},
            {"CoinCount", d.coinCount},
            {"NowLevel", d.nowLevel},
            {"StageNum", d.stageNum},
            {"StarCount", d.starCount},
            {"GameProgress", d.gameProgress},
            {"SelectItemKeyName", d.selectItemKeyName},
            {"TutorialFlg", d.tutorialFlg},
            {"VibeSelectFlg", d.vibeSelectFlg},
            {"GachaPriceIndex", d.gachaPriceIndex},
            {"TempCoin", d.tempCoin},
            {"TempStar", d.tempStar},
            {"GameMode", GD::ToString(d.gameMode)},
            {"RewardID", GD::ToString(d.rewardId)},
            {"RewardFlg", d.rewardFlg},
            {"GameMaxLevel", d.gameMaxLevel},
            {"GameUpProgress", d.gameUpProgress},
            {"GameSceneName", d.gameSceneName},
            {"RewardUpGameCoinRate", d.rewardUpGameCoinRate},
            {"RewardGachaFlg", d.rewardGachaFlg},
            {"RewardCoinNum", d.rewardCoinNum},
            {"RouletteBlank", d.rouletteBlank},
            {"ProgressCoinNum", d.progressCoinNum},
            {"RouletteItemNum", d.rouletteItemNum},
            {"GachaPrice", d.gachaPrice},
            {"DebugFlg", d.debugFlg},
            {"items", items},
        };
    }
};

void AddStateSnapshot(engine::World& /*world*/, nlohmann::json& snapshot) {
    snapshot["state"] = StateSnapshotAccess::State();
}

void ResetStateStatics() {
    Travane::GlobalDataScript::ResetStatics();
    Travane::LanguageScript::ResetStatics();
    GAManagerScript::ResetStatics();
}

} // namespace game
