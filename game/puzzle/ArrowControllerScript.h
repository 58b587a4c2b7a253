// Tap and swipe input on the piece tiles themselves: a tap cycles the direction, a long press swipes one.
//
// One controller serves a stage that has no piece buttons. It needs the main camera, the screen canvas
// "Canvas", and as scene data RoadMat and RoadSprite (five entries, by direction + 1) and two UI
// templates:
//   LongPressArrowDirection (the selector): a UI element with five children; child 0 has a child
//     "Image" (an Image showing the current direction); children 1..4 are the arrows for UP, DOWN,
//     LEFT, RIGHT (child index = direction + 1), each a RectTransform with an Image (its tint) and a
//     child "Image" with a RectTransform of its own;
//   TapArrowDirection (the popup): a UI element whose child 0 has a RectTransform and a child "Image"
//     (RectTransform and Image).
#pragma once

#include <array>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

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
    bool BeRay = false;              // the last press hit a piece tile
    engine::ObjectHandle RoadObject; // the pressed piece tile
    engine::Handle<RoadScript> Road; // its RoadScript
    int Direction = -1;              // the controller's current direction, shared by all tiles
    // Scene data: plane material put on a tile, by direction + 1.
    std::array<std::shared_ptr<engine::Material>, DIRECTION_NUM + 1> RoadMat{};
    // Scene data: arrow picture, by direction + 1.
    std::array<engine::SpritePtr, DIRECTION_NUM + 1> RoadSprite{};
    engine::TemplateRef LongPressArrowDirection; // scene data: the arrow selector
    engine::TemplateRef TapArrowDirection;       // scene data: the tap popup
    engine::ObjectHandle TempLongPressArrowDirection;
    engine::ObjectHandle TempTapArrowDirection;
    engine::Vec2 StartPos{}; // screen pixels, where the press began
    engine::Vec2 EndPos{};   // screen pixels, latest pointer position of a long press
    float LongPressTime = 0.0f;
    static constexpr float LONG_PRESS_LIMIT_TIME = 0.15f;
    bool IsLongPressFlg = false;
    static constexpr float OFFSET_POS_Y = 400.0f; // canvas units above the tile
    static constexpr float POPUP_GAP = 12.0f;     // canvas units between the tile and its tap popup
    engine::Vec2 LongPressArrowDirectionScale{150.0f, 150.0f};
    static constexpr float AMOUNT_OF_PLAY = 0.0f; // swipe dead zone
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

    // Where a popup of `size` (canvas units) goes for a tile shown at `tile` with side `tileSide`:
    // centred on it (the selector, whose arrows stand round the tile) or just over it (the tap popup,
    // under it when the HUD is too close), moved as little as needed to lie inside the board area.
    static engine::Vec2 PlaceInBoard(engine::Vec2 tile, float tileSide, engine::Vec2 size, bool centred,
                                     bool offersPieces);

private:
    void DestroyTemps();
    // The canvas point of the pressed tile and its side there; false without camera or canvas.
    bool OverTile(engine::Vec3& local, engine::GameObject*& canvas, float& tileSide) const;
    bool OffersPieces() const;
    void ShowSelector();
    void ApplyToTile(bool isPiece);
};
