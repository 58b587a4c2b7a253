// Tap and swipe input on the piece tiles themselves: a tap cycles the direction, a long press swipes one.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {
class Sprite;
} // namespace engine

class RoadScript;

class ArrowControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(ArrowControllerScript)
public:
    enum class PIECE_DIRECTION_TYPE : int32_t {
        UP = 0,
        DOWN = 1,
        LEFT = 2,
        RIGHT = 3,
    };

    static constexpr int DIRECTION_NUM = 4;
    bool BeRay = false;
    engine::ObjectHandle RoadObject;
    engine::Handle<RoadScript> Road;
    int Direction = -1;
    std::array<std::shared_ptr<engine::Material>, DIRECTION_NUM + 1>
        RoadMat{}; // scene data, by direction + 1
    std::array<std::shared_ptr<engine::Sprite>, DIRECTION_NUM + 1>
        RoadSprite{};                            // scene data, by direction + 1
    engine::TemplateRef LongPressArrowDirection; // scene data: the arrow selector
    engine::TemplateRef TapArrowDirection;       // scene data: the tap popup
    engine::ObjectHandle TempLongPressArrowDirection;
    engine::ObjectHandle TempTapArrowDirection;
    engine::Vec2 StartPos{};
    engine::Vec2 EndPos{};
    float LongPressTime = 0.0f;
    static constexpr float LONG_PRESS_LIMIT_TIME = 0.15f;
    bool IsLongPressFlg = false;
    static constexpr float OFFSET_POS_Y = 400.0f;
    engine::Vec2 LongPressArrowDirectionScale{150.0f, 150.0f};
    static constexpr float AMOUNT_OF_PLAY = 0.0f;
    engine::Color ExpansionColor{1.0f, 0.9530764f, 0.6839622f, 1.0f};
    engine::Color FirstColor{1.0f, 1.0f, 1.0f, 1.0f};

    void Init();
    void RayCheck();
    void TapDirectionChange();
    void SwipeDirectionChange();
    void InstantiateTapArrowDirection();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
