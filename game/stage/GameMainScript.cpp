// The game scene's start-up: sets up the one ad object, writes the tuning values, loads levels.
#include "game/stage/GameMainScript.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/Catalogue.h"
#include "game/rewards/ItemGachaScript.h"
#include "game/services/AdMobControllerScript.h"
#include "game/services/GAManagerScript.h"
#include "game/state/GlobalDataScript.h"

using Travane::GlobalDataScript;
namespace catalogue = Travane::catalogue;

void GameMainScript::Awake() {
    engine::World& w = gameObject().world();
    engine::GameObject* ad = w.Find(catalogue::kAdObjectName);
    if (ad == nullptr) {
        ad = w.Instantiate(catalogue::kAdTemplate);
        if (ad != nullptr) {
            ad->SetName(catalogue::kAdObjectName);
        }
    }
    if (ad == nullptr) {
        return; // no ad template in this build: the game plays without advertisements
    }
    if (auto* ads = ad->GetComponent<Travane::AdMobControllerScript>()) {
        ads->AdUnitId_Banner_Android = "ca-app-pub-3940256099942544/6300978111";
        ads->AdUnitId_Banner_iOS = "ca-app-pub-3940256099942544/2934735716";
        ads->AdUnitId_Inst_Android = "ca-app-pub-3940256099942544/1033173712";
        ads->AdUnitId_Inst_iOS = "ca-app-pub-3940256099942544/4411468910";
        ads->AdUnitId_Reward_Android = "ca-app-pub-3940256099942544/5224354917";
        ads->AdUnitId_Reward_iOS = "ca-app-pub-3940256099942544/1712485313";
        ads->SetDebugSkip(true);
    }
    w.DontDestroyOnLoad(ad);
}

void GameMainScript::Start() {
    WriteStartUpValues();
    LoadLevelStage();
    // NEXT may be written in any pass of a frame (a button's handler, another script's Update, a
    // delayed call); the old engine's next physics step would write FAILED or CLEAR over it. The
    // request is answered at the first boundary between passes after it is written.
    gameObject().world().WatchPasses(*this, [this] { AnswerNext(); });

    if (GAManagerScript::instance != nullptr) {
        GAManagerScript::instance->GACompleteEventSend("Start");
    }
}

void GameMainScript::WriteStartUpValues() {
    const int stages = catalogue::StageCount();
    if (stages == 0) {
        engine::log::Error(std::string("GameMainScript: no stage files \"") + catalogue::kStagePrefix +
                           "<N>" + catalogue::kStageExtension +
                           "\" under the resources; the game has no levels");
    }
    GlobalDataScript::SetGameMaxLevel(stages);
    GlobalDataScript::SetGameUpProgress(5);
    GlobalDataScript::SetGameSceneName(catalogue::kSceneGameMain);

    const int skins = catalogue::SkinCount();
    if (skins == 0) {
        engine::log::Error(std::string("GameMainScript: no skin templates \"") +
                           catalogue::kSkinPrefabPrefix + "<N>" + catalogue::kSkinExtension +
                           "\" under the resources; the game has no vehicles");
    }
    std::vector<std::string> icons;
    std::vector<std::string> prefabs;
    for (int n = 1; n <= skins; ++n) {
        icons.push_back(PLAYER_ICON_PATH + std::to_string(n));
        prefabs.push_back(PLAYER_PREFAB_PATH + std::to_string(n));
    }
    GlobalDataScript::InitItems(icons, prefabs);
    Travane::ItemGachaScript::RestoreSelectionAtLoad();

    std::vector<int>& prices = GlobalDataScript::GachaPrice();
    prices.clear();
    for (int price = 100; price <= 1000; price += 100) {
        prices.push_back(price);
    }

    GlobalDataScript::SetRewardGachaFlg(false);
    GlobalDataScript::SetRewardCoinNum(0);
    GlobalDataScript::SetVibeSelectFlg(0);
    GlobalDataScript::SetProgressCoinNum(100);
    auto& roulette = GlobalDataScript::RouletteItemNum();
    const int amounts[] = {100, 150, 200, 300, 500};
    for (size_t i = 0; i < 5; ++i) {
        roulette[i + 1] = amounts[i];
    }
    GlobalDataScript::SetRouletteBlank(100);
    GlobalDataScript::SetRewardUpGameCoinRate(5);
}

void GameMainScript::Update() {
    AnswerNext();
}

void GameMainScript::AnswerNext() {
    if (GlobalDataScript::GameMode() == GlobalDataScript::E_GAME_MODE::NEXT) {
        LoadLevelStage();
        GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::PLAY);
    }
}

void GameMainScript::LoadLevelStage() {
    engine::World& w = gameObject().world();

    if (GlobalDataScript::TutorialFlg() == 0) {
        if (engine::GameObject* overlay = TutorialPrefab.Get()) {
            if (GlobalDataScript::NowLevel() == 1) {
                overlay->SetActive(true);
            } else {
                overlay->SetActive(false);
                GlobalDataScript::SetTutorialFlg(GlobalDataScript::TutorialFlg() + 1);
            }
        } else if (GlobalDataScript::NowLevel() != 1) {
            GlobalDataScript::SetTutorialFlg(GlobalDataScript::TutorialFlg() + 1);
        }
    }

    if (engine::GameObject* old = LevelStage.Get()) {
        w.Destroy(old);
    }
    LevelStage.Reset();

    engine::TemplateRef stage =
        w.FindTemplate(LEVEL_STAGE_PREFAB + std::to_string(GlobalDataScript::StageNum()));
    if (stage == nullptr) {
        const int wanted = GlobalDataScript::StageNum();
        if (wanted >= 1 && wanted <= GlobalDataScript::GameMaxLevel()) {
            // Levels past the last layout take a random one by design; a layout of its own that
            // cannot be loaded is a damaged install and is said so.
            engine::log::Error("GameMainScript: no stage layout \"" + LEVEL_STAGE_PREFAB +
                               std::to_string(wanted) +
                               ".json\" could be loaded; another layout is played instead");
        }
        GlobalDataScript::RandamLevel();
        stage = w.FindTemplate(LEVEL_STAGE_PREFAB + std::to_string(GlobalDataScript::StageNum()));
        // The pick may be a missing or broken layout as well: the next one after it that loads is played.
        const int pick = GlobalDataScript::StageNum();
        const int count = GlobalDataScript::GameMaxLevel();
        for (int step = 1; stage == nullptr && step < count; ++step) {
            const int n = (pick - 1 + step) % count + 1;
            stage = w.FindTemplate(LEVEL_STAGE_PREFAB + std::to_string(n));
            if (stage != nullptr) {
                GlobalDataScript::SetStageNum(n);
            }
        }
    }
    if (stage == nullptr) {
        return; // every layout is missing or broken; their loader has logged why
    }
    engine::GameObject* level = w.Instantiate(stage);
    LevelStage = level;

    // No selected item (an unknown saved key) drives the first skin, which is always owned.
    GlobalDataScript::ItemPtr item = GlobalDataScript::GetSelectItemObj();
    if (item == nullptr && !GlobalDataScript::ItemObjList().empty()) {
        item = GlobalDataScript::ItemObjList().front();
    }
    engine::GameObject* vehicle = item != nullptr ? w.Instantiate(item->ObjPrefab()) : nullptr;
    if (vehicle != nullptr) {
        vehicle->SetName("Player");
        vehicle->transform().SetParent(&level->transform(), true);
    }

    engine::GameObject* marker = nullptr;
    for (engine::GameObject* candidate : w.FindGameObjectsWithTag("PlayerPos")) {
        if (candidate->transform().Root().gameObject().Id() == level->Id()) {
            marker = candidate;
            break;
        }
    }
    PlayerPos = marker;
    if (marker == nullptr) {
        return;
    }
    marker->SetActive(false);
    if (vehicle != nullptr) {
        vehicle->transform().SetPosition(marker->transform().Position());
        vehicle->transform().SetLocalEulerAngles(marker->transform().LocalEulerAngles());
    }
}
