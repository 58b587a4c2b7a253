// Coin fly animation: one coin created per frame, then every coin eased toward the goal each frame.
#include "game/ui/CoinGetAnimScript.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UICoinScript.h"

namespace Travane {

// Runs the coin flight as a state machine stepped by Update. AnimStart sets the totals and enters
// GENERATE_COIN, which fills the list up to COIN_INSTANCE_NUM; COIN_MOVE then raises the counter
// as coins land and ends once the list is empty. END stays until the owner sets AnimMode back to
// IDLE, as the bonus and reward buttons do. The stored coin count is not touched here; that is the
// caller's work.
const char* CoinGetAnimScript::ToString(E_ANIM_MODE mode) {
    switch (mode) {
    case E_ANIM_MODE::IDLE:
        return "IDLE";
    case E_ANIM_MODE::GENERATE_COIN:
        return "GENERATE_COIN";
    case E_ANIM_MODE::COIN_MOVE:
        return "COIN_MOVE";
    case E_ANIM_MODE::END:
        return "END";
    }
    return "?";
}

void CoinGetAnimScript::Start() {
    MyRectT = GetComponent<engine::RectTransform>();
}

void CoinGetAnimScript::AnimStart(int nowCoin, int addCoin) {
    AnimMode = E_ANIM_MODE::GENERATE_COIN;
    // Coins of an earlier run are only forgotten: they stay where they are.
    ImgCoinList.clear();
    UICoinScript* counter = CoinScript.Get();
    if (counter != nullptr) {
        counter->TmpNum = nowCoin;
    }
    AddCoin = addCoin;
    SumCoin = nowCoin + addCoin;
    // With nothing to add, END is set within this call, so a caller that tests AnimMode straight
    // afterwards can finish in the same frame.
    if (addCoin == 0) {
        if (counter != nullptr) {
            counter->TmpNum = 0;
        }
        AnimMode = E_ANIM_MODE::END;
    }
}

int CoinGetAnimScript::CoinsInFlight() const {
    // Landed coins have already left the list; the null test leaves out those whose object is
    // gone.
    return static_cast<int>(std::count_if(ImgCoinList.begin(), ImgCoinList.end(),
                                          [](const engine::ObjectHandle& h) { return h.Get() != nullptr; }));
}

void CoinGetAnimScript::Update() {
    switch (AnimMode) {
    case E_ANIM_MODE::GENERATE_COIN:
        GenerateCoin();
        break;
    case E_ANIM_MODE::COIN_MOVE:
        MoveCoins();
        break;
    case E_ANIM_MODE::IDLE:
    case E_ANIM_MODE::END:
        break;
    }
}

void CoinGetAnimScript::GenerateCoin() {
    if (static_cast<int>(ImgCoinList.size()) >= COIN_INSTANCE_NUM) {
        AnimMode = E_ANIM_MODE::COIN_MOVE;
        return;
    }
    engine::RectTransform* mine = MyRectT.Get();
    // Coins become siblings of this object, so its anchored position can serve as the base of
    // theirs.
    engine::Transform* parent = mine != nullptr ? mine->transform().Parent() : transform().Parent();
    engine::GameObject* coin = engine::world().Instantiate(ImgCoinPrefab, parent);
    // The mode is unchanged on failure, so the next Update tries again.
    if (coin == nullptr) {
        return;
    }
    const engine::Vec2 base = mine != nullptr ? mine->AnchoredPosition() : engine::Vec2{};
    const engine::Vec2 offset{static_cast<float>(engine::Random::RangeInt(-COIN_SCATTER, COIN_SCATTER)),
                              static_cast<float>(engine::Random::RangeInt(-COIN_SCATTER, COIN_SCATTER))};
    if (auto* rect = coin->GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition({base.x + offset.x, base.y + offset.y});
    } else {
        coin->transform().SetLocalPosition({base.x + offset.x, base.y + offset.y, 0.0f});
    }
    ImgCoinList.emplace_back(coin);
}

void CoinGetAnimScript::MoveCoins() {
    UICoinScript* counter = CoinScript.Get();
    // Tested before the loop, so the end comes one Update after the last coin has gone. The end
    // sound plays on the source of the coin that landed last.
    if (ImgCoinList.empty()) {
        if (engine::AudioSource* source = audio.Get()) {
            source->clip = audioEnd;
            source->Play();
        }
        if (counter != nullptr) {
            counter->TmpNum = 0;
        }
        AnimMode = E_ANIM_MODE::END;
        return;
    }
    engine::RectTransform* goalRect = GoalObj.Get();
    if (goalRect == nullptr) {
        return;
    }
    const engine::Vec3 goal = goalRect->transform().Position();
    // The share of the remaining distance covered this frame: at 0.25 a coin 400 units away moves
    // 100, then 75. The cap at 1 keeps a long frame from overshooting the goal.
    const float factor = std::min(1.0f, engine::world().time().deltaTime * COIN_ANIME_SPEED);
    size_t i = 0;
    while (i < ImgCoinList.size()) {
        engine::GameObject* coin = ImgCoinList[i].Get();
        if (coin == nullptr || coin->IsDestroyed()) {
            // Removed by someone else (a scene change): nothing left to land.
            ImgCoinList.erase(ImgCoinList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const engine::Vec3 p = coin->transform().Position();
        const engine::Vec3 moved = p + (goal - p) * factor;
        coin->transform().SetPosition(moved);
        // A one-sided test for coins arriving from below and from the right: with the goal at
        // (100, 800), a coin at (103, 797) has landed and one at (104, 797) has not.
        const bool landed = moved.y >= goal.y - 3.0f && moved.x <= goal.x + 3.0f;
        if (!landed) {
            ++i;
            continue;
        }
        audio = coin->GetComponent<engine::AudioSource>();
        // The size still includes this coin, so n is never 0 and falls to 1 for the last one,
        // which adds all of AddCoin; the cap then makes the total exact. From 250 with 100 to add
        // and three coins: 283, 333, then 433 capped to 350.
        const int n = static_cast<int>(ImgCoinList.size());
        if (counter != nullptr) {
            counter->TmpNum += AddCoin / n;
            if (counter->TmpNum >= SumCoin) {
                counter->TmpNum = SumCoin;
            }
        }
        // The delay keeps the coin's audio source available for the end sound.
        engine::world().Destroy(coin, 1.0f);
        // The index stays put because the erase moves the next coin into slot i.
        ImgCoinList.erase(ImgCoinList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace Travane
