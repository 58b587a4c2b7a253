// The level-1 tutorial in the real game scene: the tiles drive the tutorial object, the hand's finger
// and the tutorial arrow while the player drags the RIGHT piece on, takes it back and plays.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzle/PieceControllerScript.h"
#include "game/puzzle/RoadScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/game/state_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using Travane::GlobalDataScript;

// Runs the real GameMain scene at 1/60 s per frame and plays it through queued pointer events, so
// the checks see what the scene's own updates made of the input. Boot sets w and the other helpers
// dereference it, so a test calls Boot first.
class PuzzleTutorial : public state_test::StateFixture {
protected:
    engine::World* w = nullptr;

    // The save values go into the store before StartScene, so the scene comes up on level 1 with
    // TutorialFlg 0, the state in which tiles look up the tutorial objects.
    void Boot() {
        Store().SetInt("NowLevel", 1);
        Store().SetInt("StageNum", 1);
        Store().SetInt("TutorialFlg", 0);
        w = &engine::World::Current();
        content::Install(*w);
        w->StartScene("GameMain");
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            w->RunFrame(1.0f / 60.0f);
        }
    }
    // One event per frame, so a press and its release land in separate frames.
    void Pointer(bool down, Vec2 at) {
        w->input().QueuePointer(down, at);
        w->RunFrame(1.0f / 60.0f);
    }
    Vec2 ScreenOf(engine::Vec3 world) const {
        engine::Vec3 s = engine::Camera::Main(*w)->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vec2 CentreOf(const char* name) const {
        return w->Find(name)->GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    // Takes nine frames: the press, five moves, the release and two to settle. The moves cover
    // fifths of the way: from x = 100 to x = 600 they land on 200, 300, 400, 500 and 600, and the
    // release repeats the last point.
    void DragButtonTo(const char* name, Vec2 to) {
        const Vec2 from = CentreOf(name);
        Pointer(true, from);
        for (int i = 1; i <= 5; ++i) {
            Pointer(true, from + (to - from) * (static_cast<float>(i) / 5.0f));
        }
        Pointer(false, to);
        Frames(2); // placed, then the tile's own update
    }
    void TapAt(Vec2 at) {
        Pointer(true, at);
        Pointer(false, at);
        Frames(1);
    }
    // A RayHitBox tells a piece tile from plain road, which has none. Returns the first match in
    // object order, or null when no tile has one.
    RoadScript* PieceTile() const {
        for (GameObject* o : w->AllObjects()) {
            if (auto* road = o->GetComponent<RoadScript>();
                road != nullptr && !o->IsDestroyed() && road->RayHitBox) {
                return road;
            }
        }
        return nullptr;
    }
    StageControllerScript* Stage() const { return w->FindObjectOfType<StageControllerScript>(); }
};

TEST_F(PuzzleTutorial, RightPieceHidesTheTutorialAndTakingItBackShowsItAgain) {
    Boot();
    StageControllerScript* stage = Stage();
    RoadScript* tile = PieceTile();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(tile, nullptr);
    GameObject* tutorial = stage->GetMyTutorial();
    GameObject* hand = stage->GetMyTutorialHand();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(hand, nullptr);
    auto* finger = hand->transform().Find("finger")->gameObject().GetComponent<engine::Image>();
    GameObject* arrow = w->Find("TutorialArrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(tile->MyTutorial.Get(), tutorial);
    EXPECT_EQ(tile->MyTutorialArrow.Get(), arrow);
    EXPECT_TRUE(tutorial->ActiveSelf());
    EXPECT_TRUE(finger->Enabled());

    // The tutorial arrow blinks with the blank tile's overlay.
    GameObject* white = &tile->transform().Find("WhitePlane")->gameObject();
    const bool before = white->ActiveSelf();
    // 62 frames are about 1.03 s: past the 1 s blink limit but short of a second toggle, so the
    // overlay has flipped exactly once.
    Frames(62);
    EXPECT_NE(white->ActiveSelf(), before);
    EXPECT_EQ(arrow->ActiveSelf(), white->ActiveSelf());

    const Vec2 tileScreen = ScreenOf(tile->transform().Position());
    DragButtonTo("ImgArrow_0", tileScreen);
    ASSERT_TRUE(tile->IsPieceFlg());
    // 3 is RIGHT, the direction that hides the tutorial.
    EXPECT_EQ(tile->Direction(), 3);
    EXPECT_FALSE(tutorial->ActiveSelf());
    EXPECT_FALSE(finger->Enabled());

    TapAt(tileScreen);
    EXPECT_FALSE(tile->IsPieceFlg());
    EXPECT_TRUE(tutorial->ActiveSelf());
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_TRUE(finger->Enabled());

    // Placed again and played, the level clears.
    DragButtonTo("ImgArrow_0", tileScreen);
    ASSERT_TRUE(tile->IsPieceFlg());
    TapAt(CentreOf("BtnPlay"));
    // At most 1800 frames, 30 s of game time; a run that does not clear leaves the loop and fails
    // the check below instead of hanging.
    for (int i = 0; i < 60 * 30 && GlobalDataScript::GameMode() != GlobalDataScript::E_GAME_MODE::CLEAR;
         ++i) {
        Frames(1);
    }
    EXPECT_EQ(GlobalDataScript::GameMode(), GlobalDataScript::E_GAME_MODE::CLEAR);
    EXPECT_EQ(tile->PlayerTransitCount, 1);
}

} // namespace
