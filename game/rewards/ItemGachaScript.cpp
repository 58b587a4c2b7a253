// The item gacha's roll: cursor steps, slow-down, grant, price.
#include "game/rewards/ItemGachaScript.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/rewards/RewardUtil.h"

namespace Travane {

using GD = GlobalDataScript;

// Runs a roll as a small state machine stepped by Update: a fast phase, a slow phase, then the
// grant. Both gacha buttons lead to InitGachaAnim, the coin one directly and the advertisement one
// through a reward flag polled while idle. Each cursor step overwrites the game's shared
// selection, so the earlier key is kept in the store until the roll ends, is cut short, or is
// repaired at load. Phase lengths are measured with Now, step intervals with deltaTime.
float ItemGachaScript::Now() const {
    return static_cast<float>(gameObject().world().time().timeSinceLevelLoad);
}

void ItemGachaScript::Start() {
    AdMob = rewards::FindAdMob(gameObject().world());
    rewards::SetShown(EffectRay, false);
    rewards::SetShown(PnlFilter, false);
    MyAudio = engine::Handle<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (TxtGachaPrice) {
        ShowPrice();
    }
}

void ItemGachaScript::ShowPrice() {
    rewards::SetText(TxtGachaPrice, std::to_string(GD::GetNowGachaPrice()));
}

void ItemGachaScript::PointerUpGacha() {
    if (AnimMode != ANIME_IDLE) {
        return;
    }
    // Only checks that the price can be met; the coins are taken in EndSteps, so a roll cut short
    // costs nothing.
    if (GD::CoinCount() >= GD::GetNowGachaPrice()) {
        InitGachaAnim();
    }
}

void ItemGachaScript::PointerUpGachaRe() {
    if (AnimMode != ANIME_IDLE) {
        return;
    }
    // The same ID is polled in Update, which starts the roll once the reward is reported. It is
    // set before the ad is asked for.
    GD::SetRewardID(GD::E_REWARD_ID::ITEM_GET_GACHA);
    if (AdMobControllerScript* ad = AdMob.Get()) {
        ad->ShowRewardedAd();
    } else {
        engine::log::Error("ItemGachaScript: no ad controller on \"AdMob\"; the roll cannot be asked for");
    }
}

void ItemGachaScript::InitGachaAnim() {
    NotGetItems.clear();
    for (const GD::ItemPtr& item : GD::ItemObjList()) {
        if (item->GetFlg() == ItemObjScript::GET_FLG_FALSE) {
            NotGetItems.push_back(item);
        }
    }
    // With nothing left to win the mode stays idle. The later phases index NotGetItems and rely on
    // it not being empty.
    if (NotGetItems.empty()) {
        return;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // A key that is already there is kept, since it names the skin chosen before an earlier roll;
    // the current selection could be a mere cursor position.
    if (!store.HasKey(SAVE_ROLL_SELECT_OBJ)) {
        store.SetString(SAVE_ROLL_SELECT_OBJ, GD::SelectItemKeyName());
    }
    StartTime = Now();
    rewards::SetShown(EffectRay, false);
    AnimMode = ANIME_START;
    // The random length of the fast phase varies where the cursor stops, and so which skin is won.
    AnimeStartTime = engine::Random::RangeFloat(ANIME_START_TIME_MIN, ANIME_START_TIME_MAX);
    if (engine::Image* image = ImgGachaItemSelect.Get()) {
        image->color = GD::UnownedItemColor();
    }
    rewards::SetShown(PnlFilter, true);
}

void ItemGachaScript::Update() {
    switch (AnimMode) {
    case ANIME_IDLE:
        if (GD::CheckRewardFlg(GD::E_REWARD_ID::ITEM_GET_GACHA)) {
            InitGachaAnim();
        }
        break;
    case ANIME_START:
        GachaSelectItemAnim(AnimeStartTime, ANIME_START_SWITCHING_TIME, ANIME_DECELERATE);
        break;
    case ANIME_DECELERATE:
        GachaSelectItemAnim(ANIME_DECELERATE_TIME, ANIME_DECELERATE_SWITCHING_TIME, ANIME_END);
        break;
    case ANIME_END:
        EndSteps();
        break;
    default:
        break;
    }
}

void ItemGachaScript::GachaSelectItemAnim(float modeTime, float animTime, int nextMode) {
    // The frame that ends a phase makes no cursor step. StopTime is not reset, so the first slow
    // step comes after whatever was left of the last fast interval.
    if (Now() - StartTime > modeTime) {
        AnimMode = nextMode;
        StartTime = Now();
        return;
    }
    StopTime -= gameObject().world().time().deltaTime;
    if (StopTime > 0.0f) {
        return;
    }
    StopTime = animTime;
    // The cursor survives from roll to roll while the list is rebuilt, so it may point past the
    // end: at 4 with three skins left it restarts at 0.
    if (SelectItemNum >= static_cast<int>(NotGetItems.size())) {
        SelectItemNum = 0;
    }
    const GD::ItemPtr& item = NotGetItems[SelectItemNum];
    ShowIcon(item);
    GD::SetSelectItemKeyName(item->KeyName());
    ++SelectItemNum;
    PlayClip(AcpGachaSelect);
}

void ItemGachaScript::EndSteps() {
    AnimMode = ANIME_IDLE;
    if (SelectItemNum >= static_cast<int>(NotGetItems.size())) {
        SelectItemNum = 0;
    }
    // The cursor already moved on after the last step, so the skin won is the one after the last
    // shown. With five skins, last showing index 2 wins index 3, and last showing index 4 wraps to
    // 0.
    const GD::ItemPtr won = NotGetItems[SelectItemNum];
    ShowIcon(won);
    for (const GD::ItemPtr& item : GD::ItemObjList()) {
        if (item->KeyName() != won->KeyName()) {
            continue;
        }
        item->OpenItem();
        GD::SetSelectItemKeyName(item->KeyName());
        // Removed only after the won skin is opened and selected. Until then
        // RestoreSelectionAtLoad can still replace an unowned selection.
        engine::KeyValueStore::Current().DeleteKey(SAVE_ROLL_SELECT_OBJ);
        if (engine::Image* image = ImgGachaItemSelect.Get()) {
            image->color = engine::Color::White();
        }
        break;
    }
    PlayClip(AcpGachaGet);
    rewards::SetShown(EffectRay, true);
    rewards::SetShown(PnlFilter, false);
    Invoke("HideEffect", 2.0f, [this] { HideEffect(); });
    if (TxtGachaPrice) {
        // Charge before the price is updated, or the player would pay the next roll's price
        // instead of the one shown.
        GD::SetCoinCount(GD::CoinCount() - GD::GetNowGachaPrice());
        GD::UpdateGachaPrice();
        ShowPrice();
    }
    if (!GD::GetNotHaveItem()) {
        rewards::SetShown(GachaParent, false);
    }
}

void ItemGachaScript::OnDestroy() {
    // An idle gacha has nothing to undo; EndSteps has already removed the key and left the won
    // skin selected.
    if (AnimMode == ANIME_IDLE) {
        return;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (store.HasKey(SAVE_ROLL_SELECT_OBJ)) {
        GD::SetSelectItemKeyName(store.GetString(SAVE_ROLL_SELECT_OBJ));
        store.DeleteKey(SAVE_ROLL_SELECT_OBJ);
    }
    AnimMode = ANIME_IDLE;
}

void ItemGachaScript::RestoreSelectionAtLoad() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (!store.HasKey(SAVE_ROLL_SELECT_OBJ)) {
        return; // no roll was cut short: the saved selection is the player's
    }
    const std::string before = store.GetString(SAVE_ROLL_SELECT_OBJ);
    const GD::ItemPtr selected = GD::GetSelectItemObj();
    // An owned selection is kept even though the key exists, which covers a roll stopped after its
    // grant. Otherwise the selection is a cursor position and needs replacing.
    if (selected == nullptr || selected->GetFlg() != ItemObjScript::GET_FLG_TRUE) {
        GD::ItemPtr fallback;
        for (const GD::ItemPtr& item : GD::ItemObjList()) {
            if (item->GetFlg() != ItemObjScript::GET_FLG_TRUE) {
                continue;
            }
            // The skin selected before the roll wins over list order: with A and B owned and B
            // selected before, A is taken first and then replaced by B. If no skin is owned, the
            // selection stays as it is.
            if (item->KeyName() == before) {
                fallback = item;
                break;
            }
            if (fallback == nullptr) {
                fallback = item;
            }
        }
        if (fallback != nullptr) {
            engine::log::Error("ItemGachaScript: the selected skin \"" + GD::SelectItemKeyName() +
                               "\" is not owned (a gacha roll was cut short); \"" + fallback->KeyName() +
                               "\" is selected");
            GD::SetSelectItemKeyName(fallback->KeyName());
        }
    }
    store.DeleteKey(SAVE_ROLL_SELECT_OBJ);
}

void ItemGachaScript::HideEffect() {
    rewards::SetShown(EffectRay, false);
}

void ItemGachaScript::ShowIcon(const GlobalDataScript::ItemPtr& item) {
    if (engine::Image* image = ImgGachaItemSelect.Get()) {
        image->sprite = engine::Sprites::Load(item->IconFile());
    }
}

void ItemGachaScript::PlayClip(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* audio = MyAudio.Get()) {
        audio->PlayOneShot(clip);
    }
}

} // namespace Travane
