// Coin fly animation: sprinkles coins around its button, flies them to the HUD coin counter and
// counts the counter up from the old total to the new one as they land.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {
class AudioSource;
class RectTransform;
} // namespace engine

namespace Travane {

class UICoinScript;

class CoinGetAnimScript : public engine::Behaviour {
    ENGINE_COMPONENT(CoinGetAnimScript)
public:
    enum class E_ANIM_MODE : int32_t { IDLE = 0, GENERATE_COIN = 1, COIN_MOVE = 2, END = 3 };
    static const char* ToString(E_ANIM_MODE mode);

    // Scene data.
    engine::TemplateRef ImgCoinPrefab;
    engine::Handle<engine::RectTransform> GoalObj;
    engine::AudioClipPtr audioEnd;
    engine::Handle<UICoinScript> CoinScript;

    static constexpr int COIN_INSTANCE_NUM = 15;
    static constexpr float COIN_ANIME_SPEED = 5.0f;
    // Half the side of the square around the button in which coins appear (canvas units).
    static constexpr int COIN_SCATTER = 150;

private:
    // The coins in flight, in creation order.
    std::vector<engine::ObjectHandle> ImgCoinList;

public:
    // Read by the caller every frame; the caller turns END back into IDLE.
    E_ANIM_MODE AnimMode = E_ANIM_MODE::IDLE;

private:
    engine::Handle<engine::RectTransform> MyRectT;
    // The audio source of the coin that landed last; the end sound plays on it.
    engine::Handle<engine::AudioSource> audio;
    int AddCoin = 0;
    int SumCoin = 0;

public:
    void Start() override;
    void Update() override;

    // Shows the counter going from nowCoin to nowCoin + addCoin.
    void AnimStart(int nowCoin, int addCoin);

    // Coins of the running animation that still exist (for tools and tests).
    int CoinsInFlight() const;

private:
    void GenerateCoin();
    void MoveCoins();
};

} // namespace Travane
