// The star roulette's set-up, state machine, prize and one-more spin.
#include "game/rewards/RouletteControlScript.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/rewards/RewardUtil.h"

namespace Travane {

using GD = GlobalDataScript;

namespace {

// Runs the star roulette as a state machine stepped by Update. Start restores or shuffles the slot
// numbers; the spin then goes through timed modes, except at top speed, which lasts until
// PointerUpStop. The arrow's angle decides SelectIndex, and the display, the payment and the extra
// spin all rely on that index. Paying deletes the saved status; a granted extra spin blanks the
// paid slot, saves again and returns to START. The timed modes share StartTime, so it must be
// reset on entering each of them.
std::string PositionKey(int slot) {
    return std::string(RouletteControlScript::SAVE_ROULETTE_POSITION) + std::to_string(slot);
}

float Wrap360(float a) {
    // fmod keeps the sign of its first argument, and the clockwise spin makes the sum negative: 10
    // - 16 = -6 becomes 354.
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a;
}

} // namespace

const char* RouletteControlScript::ToString(ROULETTE_MODE mode) {
    switch (mode) {
    case ROULETTE_MODE::START:
        return "START";
    case ROULETTE_MODE::SPEED_UP:
        return "SPEED_UP";
    case ROULETTE_MODE::SPEED_MAX:
        return "SPEED_MAX";
    case ROULETTE_MODE::SPEED_DOWN:
        return "SPEED_DOWN";
    case ROULETTE_MODE::SPEED_DOWN_2:
        return "SPEED_DOWN_2";
    case ROULETTE_MODE::STOP:
        return "STOP";
    case ROULETTE_MODE::ONE_MORE:
        return "ONE_MORE";
    }
    return "?";
}

float RouletteControlScript::Now() const {
    return static_cast<float>(gameObject().world().time().timeSinceLevelLoad);
}

void RouletteControlScript::Start() {
    AdMob = rewards::FindAdMob(gameObject().world());
    CoinAnim = engine::Handle<CoinGetAnimScript>(GetComponent<CoinGetAnimScript>());
    SelectIndex = 0;

    rewards::SetShown(ImgStopBtn, false);
    rewards::SetShown(ImgBackBtn, false);
    rewards::SetShown(ImgOnemoreBtn, false);
    rewards::SetShown(TxtNoThanks, false);
    rewards::SetShown(TxtRouletteStart, false);

    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (store.HasKey(SAVE_ROULETTE_STATUS)) {
        for (int i = 0; i < GD::ROULETTE_NUM; ++i) {
            // A missing position key reads as 0, which InitItemsNum treats as a request for a
            // skin.
            ItemNum[i] = store.GetInt(PositionKey(i), 0);
            if (ItemNum[i] < 0) {
                // A damaged save must not turn a win into a loss of coins: read it as a missing key.
                engine::log::Error("RouletteControlScript: " + store.File().string() + ": \"" +
                                   PositionKey(i) + "\" holds " + std::to_string(ItemNum[i]) +
                                   "; the slot is read as 0 (the item slot)");
                ItemNum[i] = 0;
            }
        }
        InitItemsNum();
    } else {
        ItemNum = GD::RouletteItemNum();
        for (int i = 0; i < GD::ROULETTE_NUM; ++i) {
            // Swapping only reorders the dealt numbers, so the same set of prizes is on the wheel
            // whatever the random values are.
            int j = engine::Random::RangeInt(0, GD::ROULETTE_NUM - 1);
            std::swap(ItemNum[i], ItemNum[j]);
        }
        InitItemsNum();
        // The positions are written before the status key, because that key tells the next Start
        // to rely on them.
        for (int i = 0; i < GD::ROULETTE_NUM; ++i) {
            store.SetInt(PositionKey(i), ItemNum[i]);
        }
        SaveRoulette();
    }

    StartTime = Now();
    RouletteMode = ROULETTE_MODE::START;
}

// Turns the numbers into prizes: non-zero is a coin amount, 0 asks for a skin not owned yet, and
// with no such skin left the slot gets the blank amount. Only numbers are saved, so a restored
// roulette picks its skin anew. ItemNum itself keeps the 0.
void RouletteControlScript::InitItemsNum() {
    for (int i = 0; i < GD::ROULETTE_NUM; ++i) {
        RouletteItemScript* slot = RItems[i].Get();
        if (slot == nullptr) {
            continue;
        }
        if (ItemNum[i] != 0) {
            slot->Init(nullptr, ItemNum[i]);
        } else if (GD::ItemPtr item = GD::GetNotHaveItem()) {
            slot->Init(item, 1);
        } else {
            slot->Init(nullptr, GD::RouletteBlank());
        }
    }
}

float RouletteControlScript::ArrowAngle() const {
    engine::GameObject* arrow = ImgArrow.Get();
    return arrow != nullptr ? Wrap360(arrow->transform().LocalEulerAngles().z) : 0.0f;
}

// Takes degrees per second: at -1000 and a 0.016 s frame the arrow moves by -16 degrees. The
// selection is refreshed after the move, so the frame follows the new angle. A frame of 0.1 s
// moves it by 100 degrees and can pass a whole slot without its tick.
void RouletteControlScript::RotateArrow(float speed) {
    RotateSpeed = speed * gameObject().world().time().deltaTime;
    if (engine::GameObject* arrow = ImgArrow.Get()) {
        engine::Vec3 e = arrow->transform().LocalEulerAngles();
        e.z = Wrap360(e.z + RotateSpeed);
        arrow->transform().SetLocalEulerAngles(e);
    }
    UpdateSelectItem();
}

void RouletteControlScript::Update() {
    const float elapsed = Now() - StartTime;
    switch (RouletteMode) {
    case ROULETTE_MODE::START:
        rewards::SetShown(TxtRouletteStart, true);
        if (elapsed > MODE_TIME_START) {
            rewards::SetShown(TxtRouletteStart, false);
            RouletteMode = ROULETTE_MODE::SPEED_UP;
            StartTime = Now();
        }
        break;
    case ROULETTE_MODE::SPEED_UP:
        if (elapsed > MODE_TIME_UP) {
            RotateArrow(ROTATE_SPEED_MAX);
            rewards::SetShown(ImgStopBtn, true);
            RouletteMode = ROULETTE_MODE::SPEED_MAX;
        } else {
            // Linear ramp: one second in, the speed is -1000 * 1 / 2 = -500.
            RotateArrow(ROTATE_SPEED_MAX * elapsed / MODE_TIME_UP);
        }
        break;
    case ROULETTE_MODE::SPEED_MAX:
        RotateArrow(ROTATE_SPEED_MAX);
        break;
    case ROULETTE_MODE::SPEED_DOWN:
        if (elapsed > MODE_TIME_DOWN) {
            RotateArrow(ROTATE_SPEED_LAST);
            RouletteMode = ROULETTE_MODE::SPEED_DOWN_2;
            StartTime = Now();
        } else {
            // The last speed is added to the whole ramp, so braking starts at -1050, is at -550
            // after one second and meets the -50 of the next mode without a jump.
            RotateArrow((1.0f - elapsed / MODE_TIME_DOWN) * ROTATE_SPEED_MAX + ROTATE_SPEED_LAST);
        }
        break;
    case ROULETTE_MODE::SPEED_DOWN_2:
        if (elapsed > MODE_TIME_DOWN_2) {
            RotateSpeed = 0.0f;
            // The index must be current before PrizeSteps reads it. The mode then changes in this
            // same frame, so the prize is handled once per spin.
            UpdateSelectItem();
            PrizeSteps();
            RouletteMode = ROULETTE_MODE::STOP;
        } else {
            // Fades from -50 to 0 over two seconds, which moves the arrow by about another 50
            // degrees before it rests.
            RotateArrow((1.0f - elapsed / MODE_TIME_DOWN_2) * ROTATE_SPEED_LAST);
        }
        break;
    case ROULETTE_MODE::STOP:
        if (CoinGetAnimScript* anim = CoinAnim.Get();
            anim != nullptr && anim->AnimMode == CoinGetAnimScript::E_ANIM_MODE::END) {
            // Resetting END consumes it; otherwise the prize would be paid again on every
            // following frame.
            anim->AnimMode = CoinGetAnimScript::E_ANIM_MODE::IDLE;
            RouletteResult();
        }
        break;
    case ROULETTE_MODE::ONE_MORE:
        // Polls the flag that the ad controller sets. Until it is granted the result buttons stay
        // up, so an ad that brought no reward can be asked for again.
        if (GD::CheckRewardFlg(GD::E_REWARD_ID::STAR_ROULETTE)) {
            OneMoreGranted();
            RouletteMode = ROULETTE_MODE::START;
            StartTime = Now();
        }
        break;
    }
}

void RouletteControlScript::PrizeSteps() {
    RouletteItemScript* slot = RItems[SelectIndex].Get();
    const int count = slot != nullptr ? slot->GetNum() : 0;
    rewards::SetShown(Effect, true);
    rewards::SetText(TxtSelectNum, "x" + std::to_string(count));
    if (engine::GameObject* prize = ImgSelectItem.Get()) {
        if (auto* image = prize->GetComponent<engine::Image>(); image != nullptr && slot != nullptr) {
            image->sprite = engine::Sprites::Load(slot->GetIconFile());
        }
        prize->SetActive(true);
    }
    // Skin slots are set up with a count of 1 and are paid at once. Larger amounts fly in first,
    // starting from the coin total before payment, and Update pays when the animation reports END.
    if (count == 1) {
        RouletteResult();
    } else if (CoinGetAnimScript* anim = CoinAnim.Get()) {
        anim->AnimStart(GD::CoinCount(), count);
    } else {
        // Without the fly animation the coins are still paid, at once.
        engine::log::Error("RouletteControlScript: no coin animation on its object; paying at once");
        RouletteResult();
    }
}

// Tests the bounds from the top down, so each area excludes its lower edge and includes its upper
// one: 30 is slot 0, 31 is slot 1, 330 is slot 5 and 331 is slot 0 again.
void RouletteControlScript::UpdateSelectItem() {
    const float a = ArrowAngle();
    int index = 0;
    // Past the first area's upper edge the needle is back over the first slot.
    if (a > ITEM_AREA_1) { // NOLINT(bugprone-branch-clone)
        index = 0;
    } else if (a > ITEM_AREA_6) {
        index = 5;
    } else if (a > ITEM_AREA_5) {
        index = 4;
    } else if (a > ITEM_AREA_4) {
        index = 3;
    } else if (a > ITEM_AREA_3) {
        index = 2;
    } else if (a > ITEM_AREA_2) {
        index = 1;
    } else {
        index = 0;
    }
    // An unchanged index gives no new tick. Slot 0 is the initial index, so it gets no frame until
    // the arrow has left it and come back.
    if (index == SelectIndex) {
        return;
    }
    SelectIndex = index;
    for (auto& item : RItems) {
        if (RouletteItemScript* slot = item.Get()) {
            slot->NoSelectItem();
        }
    }
    if (RouletteItemScript* slot = RItems[SelectIndex].Get()) {
        slot->SelectItem();
    }
}

void RouletteControlScript::RouletteStart() {
    rewards::SetShown(TxtRouletteStart, false);
}

void RouletteControlScript::RouletteResult() {
    if (engine::GameObject* prize = ImgSelectItem.Get()) {
        if (auto* audio = prize->GetComponent<engine::AudioSource>()) {
            audio->Play();
        }
    }
    rewards::SetShown(ImgBackBtn, true);
    rewards::SetShown(ImgOnemoreBtn, true);
    rewards::SetShown(TxtNoThanks, true);
    // The payment comes before the status key is deleted. With the key gone, the next Start deals
    // a new wheel instead of offering the paid one again.
    if (RouletteItemScript* slot = RItems[SelectIndex].Get()) {
        slot->OpenItem();
    }
    GD::SetStarCount(0);
    DeleteRoulette();
}

void RouletteControlScript::PointerUpStop() {
    if (RouletteMode != ROULETTE_MODE::SPEED_MAX) {
        return; // the button is only on screen at top speed
    }
    rewards::SetShown(ImgStopBtn, false);
    RouletteMode = ROULETTE_MODE::SPEED_DOWN;
    StartTime = Now();
}

void RouletteControlScript::PointerUpOnemore() {
    // The id has to be set before the ad is requested, because ShowRewardedAd can grant the reward
    // before it returns.
    GD::SetRewardID(GD::E_REWARD_ID::STAR_ROULETTE);
    if (AdMobControllerScript* ad = AdMob.Get()) {
        ad->ShowRewardedAd();
    } else {
        engine::log::Error(
            "RouletteControlScript: no ad controller on \"AdMob\"; one more spin cannot be asked for");
    }
    RouletteMode = ROULETTE_MODE::ONE_MORE;
}

// SelectIndex must still point at the slot just paid. That slot becomes blank in ItemNum, on
// screen and in the store, so the same slot cannot pay its old prize on this spin or on a restored
// one.
void RouletteControlScript::OneMoreGranted() {
    GD::SetStarCount(3);
    const int blank = GD::RouletteBlank();
    ItemNum[SelectIndex] = blank;
    if (RouletteItemScript* slot = RItems[SelectIndex].Get()) {
        slot->Init(nullptr, blank);
    }
    engine::KeyValueStore::Current().SetInt(PositionKey(SelectIndex), blank);
    SaveRoulette();
    RotateSpeed = 0.0f;
    rewards::SetShown(ImgBackBtn, false);
    rewards::SetShown(ImgOnemoreBtn, false);
    rewards::SetShown(TxtNoThanks, false);
    rewards::SetShown(Effect, false);
    rewards::SetShown(ImgSelectItem, false);
}

// Start looks only at whether the key exists, so the stored 0 carries no meaning.
void RouletteControlScript::SaveRoulette() {
    engine::KeyValueStore::Current().SetInt(SAVE_ROULETTE_STATUS, 0);
}

void RouletteControlScript::DeleteRoulette() {
    // The position keys stay in the store; without the status key Start ignores them and writes
    // new ones.
    engine::KeyValueStore::Current().DeleteKey(SAVE_ROULETTE_STATUS);
}

} // namespace Travane
