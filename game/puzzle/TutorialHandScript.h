// The level-1 tutorial's hand in motion. While the tutorial shows the finger, the hand drags from the
// first piece button to the blinking tile, again and again; once the piece is on its tile (the
// tutorial object is hidden then) a second finger points at Play until the run starts. The tutorial
// objects, the finger's image and TutorialFlg stay the stage's and the tiles' business: this script
// only moves the hand and shows the pointer at Play.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Travane {

class TutorialHandScript : public engine::Behaviour {
    ENGINE_COMPONENT(TutorialHandScript)
public:
    static constexpr const char* PIECE_BUTTON = "ImgArrow_0";
    static constexpr const char* PLAY_BUTTON = "BtnPlay";
    // One drag: rest on the button, move to the tile, rest on the tile.
    static constexpr float REST_AT_BUTTON = 0.35f;
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr float REST_AT_TILE = 0.45f;
    static constexpr float CYCLE = REST_AT_BUTTON + MOVE_TIME + REST_AT_TILE;

    engine::ObjectHandle PlayPointer;   // scene data: the finger that points at Play
    engine::ObjectHandle TutorialArrow; // scene data: the blinking arrow, kept between button and tile

    // Where the hand is `t` seconds into a drag from `from` to `to` (eased, looping every CYCLE).
    static engine::Vec2 DragPoint(engine::Vec2 from, engine::Vec2 to, float t);

    void Update() override;

private:
    bool Running() const;
    float time_ = 0.0f;
    float dragStart_ = 0.0f;
    bool homeKnown_ = false;
    engine::Vec3 home_{};
};

} // namespace Travane
