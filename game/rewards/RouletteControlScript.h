// The star roulette: six saved slots, an arrow that spins up, stops on request and pays the slot it ends on.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/rewards/RouletteItemScript.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/CoinGetAnimScript.h"

namespace Travane {

class RouletteControlScript : public engine::Behaviour {
    ENGINE_COMPONENT(RouletteControlScript)
public:
    // Lower bounds (exclusive, degrees) of the arrow angle areas of slots 0 to 5.
    static constexpr float ITEM_AREA_1 = 330.0f;
    static constexpr float ITEM_AREA_2 = 30.0f;
    static constexpr float ITEM_AREA_3 = 90.0f;
    static constexpr float ITEM_AREA_4 = 150.0f;
    static constexpr float ITEM_AREA_5 = 210.0f;
    static constexpr float ITEM_AREA_6 = 270.0f;
    static constexpr float ROTATE_SPEED_MAX = -1000.0f; // degrees per second, clockwise
    static constexpr float ROTATE_SPEED_LAST = -50.0f;
    static constexpr float MODE_TIME_START = 1.0f;
    static constexpr float MODE_TIME_UP = 2.0f;
    static constexpr float MODE_TIME_DOWN = 2.0f;
    static constexpr float MODE_TIME_DOWN_2 = 2.0f;
    static constexpr const char* SAVE_ROULETTE_STATUS = "RouletteStatus";
    static constexpr const char* SAVE_ROULETTE_POSITION = "RoulettePosition";

    enum class ROULETTE_MODE : int32_t {
        START = 0,
        SPEED_UP = 1,
        SPEED_MAX = 2,
        SPEED_DOWN = 3,
        SPEED_DOWN_2 = 4,
        STOP = 5,
        ONE_MORE = 6,
    };
    static const char* ToString(ROULETTE_MODE mode);

    engine::ObjectHandle ImgArrow; // turns about its own z axis
    std::array<engine::Handle<RouletteItemScript>, GlobalDataScript::ROULETTE_NUM> RItems;
    engine::ObjectHandle Effect;
    engine::ObjectHandle ImgSelectItem; // image and audio source: the prize
    engine::ObjectHandle ImgStopBtn;
    engine::ObjectHandle ImgOnemoreBtn;
    engine::Handle<engine::Text> TxtSelectNum;
    engine::ObjectHandle TxtNoThanks;
    engine::ObjectHandle ImgBackBtn;
    engine::ObjectHandle TxtRouletteStart;
    engine::Handle<AdMobControllerScript> AdMob;
    engine::Handle<CoinGetAnimScript> CoinAnim;
    float RotateSpeed = 0.0f; // degrees applied this frame
    std::array<int, GlobalDataScript::ROULETTE_NUM> ItemNum{};
    int SelectIndex = 0;
    ROULETTE_MODE RouletteMode = ROULETTE_MODE::START;
    float StartTime = 0.0f;

    void Start() override;
    void Update() override;

    void PointerUpStop();
    void PointerUpOnemore();
    // Picks the slot under the arrow; a new slot gets the frame and plays its tick.
    void UpdateSelectItem();
    // Hides the start caption.
    void RouletteStart();

    // The arrow's angle about z, 0 up to 360.
    float ArrowAngle() const;

private:
    void InitItemsNum();
    void RouletteResult();
    void SaveRoulette();
    void DeleteRoulette();

    float Now() const;
    void RotateArrow(float speed);
    void PrizeSteps();
    void OneMoreGranted();
};

} // namespace Travane
