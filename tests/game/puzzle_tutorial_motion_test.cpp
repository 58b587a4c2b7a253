// The tutorial shows the gesture: on stage 1 the hand drags from the piece button to the blinking tile
// until the piece is down, then a finger points at Play until the run starts; the first swipe stage
// shows its tap-and-hold hint once, remembered under its own key.
#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/Game.h"
#include "game/puzzle/SwipeHintScript.h"
#include "game/puzzle/TutorialHandScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/game/game_scene.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Vec2;
using GD = Travane::GlobalDataScript;
using Hand = Travane::TutorialHandScript;

class PuzzleTutorialMotion : public game_test::GameTest {
protected:
    void StartStage(int stage) { game_scene::StartStage(*world_, stage); }
    Vec2 CanvasPoint(Vec2 screen) const {
        return engine::Canvas::ScreenPointToLocalPoint(Obj("Canvas")->transform(), screen);
    }
    Vec2 HandAt() const {
        const engine::Vec3 p = Obj("tutorial")->transform().LocalPosition();
        return {p.x, p.y};
    }
    Vec2 ScreenOf(float x, float y) const {
        const engine::Vec3 p = engine::Camera::Main(*world_)->WorldToScreenPoint({x, y, 0});
        return {p.x, p.y};
    }
    bool Drawn(const std::string& name) const {
        const auto* image = Comp<engine::Image>(name);
        return image != nullptr && image->Enabled() && Active(name);
    }
    void Pointer(bool down, Vec2 at) {
        world_->input().QueuePointer(down, at);
        Frame();
    }
};

TEST_F(PuzzleTutorialMotion, TheHandDragsToTheTileThenAFingerPointsAtPlay) {
    StartStage(1);
    ASSERT_TRUE(Drawn("finger"));
    const Vec2 button = CanvasPoint(Obj("ImgArrow_0")->GetComponent<engine::RectTransform>()->ScreenCenter());
    const Vec2 tile = CanvasPoint(ScreenOf(2, 3));
    // Over one cycle the hand starts on the button, reaches the tile, and comes back to the button.
    float nearButton = 1e9f, nearTile = 1e9f;
    for (int i = 0; i < static_cast<int>(Hand::CYCLE * 60.0f) + 2; ++i) {
        Frame();
        const Vec2 at = HandAt();
        nearButton = std::min(nearButton, std::hypot(at.x - button.x, at.y - button.y));
        nearTile = std::min(nearTile, std::hypot(at.x - tile.x, at.y - tile.y));
    }
    EXPECT_LT(nearButton, 5.0f);
    EXPECT_LT(nearTile, 5.0f);
    EXPECT_FALSE(Drawn("TutorialPlayHand"));

    // The piece on its tile: the hand's finger goes (the tiles hide it) and the Play pointer shows.
    const Vec2 from = Obj("ImgArrow_0")->GetComponent<engine::RectTransform>()->ScreenCenter();
    const Vec2 to = ScreenOf(2, 3);
    Pointer(true, from);
    for (int i = 1; i <= 6; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        Pointer(true, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    Pointer(false, to);
    Frames(3);
    EXPECT_FALSE(Drawn("finger"));
    ASSERT_TRUE(Drawn("TutorialPlayHand"));
    const engine::Vec3 pointer = Obj("TutorialPlayHand")->transform().LocalPosition();
    const Vec2 play = CanvasPoint(Obj("BtnPlay")->GetComponent<engine::RectTransform>()->ScreenCenter());
    EXPECT_LT(std::hypot(pointer.x - play.x, pointer.y - play.y), 250.0f) << "points at Play";
    EXPECT_EQ(GD::TutorialFlg(), 0);

    Press("BtnPlay");
    Frames(2);
    EXPECT_FALSE(Drawn("TutorialPlayHand"));
}

TEST_F(PuzzleTutorialMotion, TheSwipeHintShowsOnceUntilATouch) {
    StartStage(11);
    Frames(5);
    EXPECT_TRUE(Drawn("ImgHintHand"));
    EXPECT_FALSE(Travane::SwipeHintScript::Seen());
    Seconds(Travane::SwipeHintScript::TAP_TIME + 0.9f);
    EXPECT_TRUE(Drawn("ImgHintRing")) << "the hold part";

    Pointer(true, {100, 100}); // any touch
    Pointer(false, {100, 100});
    EXPECT_FALSE(Drawn("ImgHintHand"));
    EXPECT_EQ(Store().GetInt(Travane::SwipeHintScript::SAVE_KEY, 0), 1);

    // A later visit (the store keeps the key) shows no hint.
    world_->LoadScene("GameMain");
    Frames(5);
    EXPECT_FALSE(Drawn("ImgHintHand"));
}

TEST_F(PuzzleTutorialMotion, AStageOfPieceButtonsShowsNoSwipeHint) {
    StartStage(1);
    Frames(5);
    EXPECT_FALSE(Drawn("ImgHintHand"));
}

} // namespace
