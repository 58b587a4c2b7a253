// Piece buttons driven through the pointer as a finger gives it: set-up, image modes, drag, drop,
// replace, take back by a tap on the tile or a press on the faint button.
#include "tests/game/puzzle_fixture.h"
#include "tests/support/CaseNames.h"

namespace puzzle_test {
namespace {

constexpr float kFaint = 80.0f / 255.0f;

class PuzzlePiece : public PuzzleFixture {
protected:
    PieceControllerScript* AddButton(int index, Vec2 designPos, int direction) {
        engine::Image* image =
            content::ui::MakeImage(*w, canvas, "ImgArrow_" + std::to_string(index), designPos, {150, 150});
        auto* piece = image->gameObject().AddComponent<PieceControllerScript>();
        piece->Init(direction);
        return piece;
    }

    static Vec2 CentreOf(PieceControllerScript* piece) {
        return piece->gameObject().GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    static engine::Image* ImageOf(PieceControllerScript* piece) {
        return piece->gameObject().GetComponent<engine::Image>();
    }
    static bool Opaque(PieceControllerScript* piece) {
        engine::Image* image = ImageOf(piece);
        return image->Enabled() && image->color == engine::Color{1, 1, 1, 1};
    }
    static bool Faint(PieceControllerScript* piece) {
        engine::Image* image = ImageOf(piece);
        return image->Enabled() && image->color == engine::Color{1, 1, 1, kFaint};
    }

    // Press on the button, move in steps to `to`, release there; then the frame that places the piece.
    void Drag(PieceControllerScript* piece, Vec2 to) {
        const Vec2 from = CentreOf(piece);
        Down(from);
        for (int i = 1; i <= 4; ++i) {
            const float t = static_cast<float>(i) / 4.0f;
            Move(from + (to - from) * t);
        }
        Up(to);
        Frames(1);
    }
};

TEST_F(PuzzlePiece, InitLoadsTheDirectionsResourcesAndLeavesTheButtonFree) {
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 3);
    ImageOf(piece)->color = {0.2f, 0.2f, 0.2f, 0.5f};
    piece->Init(3);
    EXPECT_EQ(ImageOf(piece)->sprite, engine::Sprites::Load("ArrowSprite/3"));
    EXPECT_EQ(piece->MyMaterial, engine::Materials::Load("RoadMaterial/3"));
    EXPECT_EQ(piece->MyArrow, w->FindTemplate("Arrow/3"));
    EXPECT_EQ(piece->DirectionType, 3);
    EXPECT_EQ(piece->MyName, "ImgArrow_0");
    EXPECT_FALSE(piece->IsUsed());
    EXPECT_FALSE(piece->IsArrow);
    EXPECT_FALSE(piece->BeRay);
    EXPECT_EQ(piece->RoadObject.Get(), nullptr);
    EXPECT_TRUE(Opaque(piece));
}

TEST_F(PuzzlePiece, ImageModes) {
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 0);
    piece->HideMyImage(PieceControllerScript::ARROW_IMGAE_TRANSPARENT);
    EXPECT_TRUE(Faint(piece));
    piece->HideMyImage(PieceControllerScript::ARROW_IMGAE_OFF);
    EXPECT_FALSE(ImageOf(piece)->Enabled());
    EXPECT_EQ(ImageOf(piece)->color.a, kFaint); // switching off keeps the tint
    piece->HideMyImage(PieceControllerScript::ARROW_IMGAE_ON);
    EXPECT_TRUE(Opaque(piece));
    for (int other : {-1, 3, 7}) {
        piece->HideMyImage(PieceControllerScript::ARROW_IMGAE_TRANSPARENT);
        piece->HideMyImage(other);
        EXPECT_TRUE(Faint(piece)) << other;
    }
}

TEST_F(PuzzlePiece, DroppingOnABlankPieceTilePlacesThePieceInTheNextFrame) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 3);
    Frames(1);
    const Vec2 from = CentreOf(piece);
    const Vec2 target = ScreenOf({0, 0, 0});
    Down(from);
    Move(from + (target - from) * 0.5f);
    // Dragging: the arrow follows the finger, the button's own image is off.
    GameObject* arrow = piece->TempMyArrow.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Name(), "TempMyImgArrow_0");
    EXPECT_EQ(arrow->transform().Parent(), &piece->transform());
    EXPECT_TRUE(piece->IsArrow);
    EXPECT_FALSE(ImageOf(piece)->Enabled());
    const Vec2 mid = from + (target - from) * 0.5f;
    EXPECT_FLOAT_EQ(arrow->transform().Position().x, mid.x);
    EXPECT_FLOAT_EQ(arrow->transform().Position().y, mid.y);

    Up(target);
    EXPECT_TRUE(piece->BeRay);
    EXPECT_EQ(piece->RoadObject.Get(), &tile->gameObject());
    EXPECT_EQ(piece->Road.Get(), tile);
    EXPECT_FALSE(tile->IsPieceFlg()); // not yet
    Frames(1);
    EXPECT_FALSE(piece->BeRay);
    EXPECT_TRUE(tile->IsPieceFlg());
    EXPECT_EQ(tile->Direction(), 3);
    EXPECT_EQ(tile->IdentificationName(), "ImgArrow_0");
    EXPECT_EQ(tile->PieceScript(), piece);
    EXPECT_EQ(PlaneMaterial(tile), engine::Materials::Load("RoadMaterial/3"));
    EXPECT_TRUE(piece->IsUsed());
    EXPECT_FALSE(piece->IsArrow);
    EXPECT_TRUE(Faint(piece));
    EXPECT_EQ(LiveCount("TempMyImgArrow_0"), 0);
    Frames(1); // the tile's own update stops its blinking
    EXPECT_FALSE(tile->RoadBlinkingFlg());
    EXPECT_FALSE(WhitePlaneOf(tile)->ActiveSelf());

    // A placed piece cannot be dragged again (after Play, when a press no longer takes it back).
    Run();
    Drag(piece, ScreenOf({3, 0, 0}));
    EXPECT_EQ(LiveCount("TempMyImgArrow_0"), 0);
    EXPECT_TRUE(piece->IsUsed());
    EXPECT_EQ(tile->Direction(), 3);
}

struct MissCase {
    const char* name;
    Vec3 at;
    bool groundShown;
};

const MissCase kMissCases[] = {
    {"plain road tile", {2, 0, 0}, true},
    {"corner", {-2, 0, 0}, true},
    {"empty ground", {0, 3, 0}, true},
    {"nothing under the pointer", {0, 3, 0}, false},
};

// Released over anything but a piece tile (a plain road tile, a corner, empty ground, or where the ray
// meets nothing), the drag is cancelled: the arrow goes, the button is opaque and free again.
class PuzzlePieceMiss : public PuzzlePiece, public ::testing::WithParamInterface<MissCase> {};

TEST_P(PuzzlePieceMiss, DroppingElsewhereCancelsTheDrag) {
    const MissCase& c = GetParam();
    RoadScript* piece = AddTile("Piece", {0, 0, 0}, true);
    RoadScript* plain = AddTile("Plain", {2, 0, 0}, false, 0);
    AddCorner({-2, 0, 0}, RoadTurnScript::E_ROAD_TURN_TYPE::LOWER_LEFT);
    ground->SetActive(c.groundShown);
    PieceControllerScript* button = AddButton(0, {-300, -800}, 1);
    Frames(1);
    Drag(button, ScreenOf(c.at));
    EXPECT_EQ(LiveCount("TempMyImgArrow_0"), 0);
    EXPECT_FALSE(button->IsArrow);
    EXPECT_FALSE(button->IsUsed());
    EXPECT_FALSE(button->BeRay);
    EXPECT_TRUE(Opaque(button));
    EXPECT_FALSE(piece->IsPieceFlg());
    EXPECT_FALSE(plain->IsPieceFlg());
    EXPECT_EQ(plain->Direction(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drops, PuzzlePieceMiss, ::testing::ValuesIn(kMissCases), test_support::CaseName());

// UI events come before the frame's updates: the drop over the button itself cancels the drag before
// the release check could see the piece tile that lies behind the button on screen.
TEST_F(PuzzlePiece, DropOverTheButtonItselfWinsOverTheTileBehindIt) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    const Vec2 tileScreen = ScreenOf({0, 0, 0});
    const Vec2 design = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), tileScreen);
    PieceControllerScript* button = AddButton(0, design, 2);
    Frames(1);
    Down(tileScreen);
    Move(tileScreen + Vec2{0, 200});
    ASSERT_TRUE(button->IsArrow);
    Move(tileScreen + Vec2{5, 5});
    Up(tileScreen + Vec2{5, 5});
    Frames(1);
    EXPECT_FALSE(button->IsArrow);
    EXPECT_FALSE(button->IsUsed());
    EXPECT_TRUE(Opaque(button));
    EXPECT_FALSE(tile->IsPieceFlg());
    EXPECT_EQ(LiveCount("TempMyImgArrow_0"), 0);
}

TEST_F(PuzzlePiece, DroppingOnAnotherButtonsPieceReturnsThatPiece) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    PieceControllerScript* right = AddButton(0, {-300, -800}, 3);
    PieceControllerScript* up = AddButton(1, {-100, -800}, 0);
    Frames(1);
    Drag(right, ScreenOf({0, 0, 0}));
    ASSERT_EQ(tile->PieceScript(), right);
    Drag(up, ScreenOf({0.2f, 0.1f, 0}));
    EXPECT_FALSE(right->IsUsed());
    EXPECT_TRUE(Opaque(right));
    EXPECT_EQ(right->RoadObject.Get(), nullptr);
    EXPECT_TRUE(up->IsUsed());
    EXPECT_TRUE(Faint(up));
    EXPECT_TRUE(tile->IsPieceFlg());
    EXPECT_EQ(tile->Direction(), 0);
    EXPECT_EQ(tile->IdentificationName(), "ImgArrow_1");
    EXPECT_EQ(tile->PieceScript(), up);
    EXPECT_EQ(PlaneMaterial(tile), engine::Materials::Load("RoadMaterial/0"));
}

TEST_F(PuzzlePiece, DroppingOnATileSetByTapInputPlacesThePieceAndFreesNoButton) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    PieceControllerScript* other = AddButton(1, {-100, -800}, 0);
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 3);
    Frames(1);
    tile->SetIsPieceFlg(true);
    tile->SetDirection(1);
    other->HideMyImage(PieceControllerScript::ARROW_IMGAE_TRANSPARENT); // must stay as it is
    Drag(piece, ScreenOf({0, 0, 0}));
    EXPECT_EQ(tile->Direction(), 3);
    EXPECT_EQ(tile->PieceScript(), piece);
    EXPECT_TRUE(Faint(other));
}

TEST_F(PuzzlePiece, TappingTheTileTakesThePieceBackAndBlankTilesBlinkInStep) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true, 1);
    RoadScript* blank = AddTile("Blank", {2, 0, 0}, true);
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 3);
    Frames(1);
    Drag(piece, ScreenOf({0, 0, 0}));
    ASSERT_TRUE(piece->IsUsed());
    Frames(10);
    ASSERT_GT(blank->RoadTimer(), 0.0f);

    Tap(ScreenOf({0.1f, -0.1f, 0}));
    EXPECT_FALSE(piece->IsUsed());
    EXPECT_TRUE(Opaque(piece));
    EXPECT_EQ(piece->RoadObject.Get(), nullptr);
    EXPECT_FALSE(tile->IsPieceFlg());
    EXPECT_EQ(tile->Direction(), 1); // back to the preset direction
    EXPECT_EQ(tile->IdentificationName(), "");
    EXPECT_EQ(PlaneMaterial(tile)->name, "Road (Instance)");
    // Both blank tiles restarted together, shown, with the timer at 0.
    for (RoadScript* t : {tile, blank}) {
        EXPECT_TRUE(t->RoadBlinkingFlg());
        EXPECT_TRUE(WhitePlaneOf(t)->ActiveSelf());
        EXPECT_EQ(t->RoadTimer(), 0.0f);
    }
    Frames(3);
    EXPECT_EQ(tile->RoadTimer(), blank->RoadTimer());
}

TEST_F(PuzzlePiece, AfterPlayATapTakesThePieceBackButTheOverlayStaysOff) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 3);
    Frames(1);
    Drag(piece, ScreenOf({0, 0, 0}));
    Run();
    Frames(1);
    Tap(ScreenOf({0, 0, 0}));
    Frames(1);
    EXPECT_FALSE(piece->IsUsed());
    EXPECT_FALSE(tile->IsPieceFlg());
    EXPECT_FALSE(tile->RoadBlinkingFlg());
    EXPECT_FALSE(WhitePlaneOf(tile)->ActiveSelf());
}

TEST_F(PuzzlePiece, PressingTheFaintButtonTakesThePieceBackOnlyBeforePlay) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 2);
    Frames(1);
    Drag(piece, ScreenOf({0, 0, 0}));
    ASSERT_TRUE(Faint(piece));

    Tap(CentreOf(piece));
    EXPECT_FALSE(piece->IsUsed());
    EXPECT_TRUE(Opaque(piece));
    EXPECT_FALSE(tile->IsPieceFlg());
    EXPECT_EQ(tile->Direction(), -1);

    Drag(piece, ScreenOf({0, 0, 0}));
    ASSERT_TRUE(piece->IsUsed());
    Run();
    Tap(CentreOf(piece));
    EXPECT_TRUE(piece->IsUsed());
    EXPECT_TRUE(Faint(piece));
    EXPECT_TRUE(tile->IsPieceFlg());
    EXPECT_EQ(tile->Direction(), 2);
}

// The buttons do not look at the run or the game mode: a piece can be placed while the engine runs
// and after the level has failed.
TEST_F(PuzzlePiece, PiecesCanBePlacedWhileRunningAndAfterFailing) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    RoadScript* b = AddTile("B", {2, 0, 0}, true);
    PieceControllerScript* up = AddButton(0, {-300, -800}, 0);
    PieceControllerScript* left = AddButton(1, {-100, -800}, 2);
    Frames(1);
    Run();
    Drag(up, ScreenOf({0, 0, 0}));
    EXPECT_EQ(a->Direction(), 0);
    Travane::GlobalDataScript::SetGameMode(Travane::GlobalDataScript::E_GAME_MODE::FAILED);
    Drag(left, ScreenOf({2, 0, 0}));
    EXPECT_EQ(b->Direction(), 2);
}

// A button the stage does not set up keeps no name and no tile, and its hidden image stays off
// through releases anywhere.
TEST_F(PuzzlePiece, UnusedButtonTakesNoPart) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    engine::Image* image = content::ui::MakeImage(*w, canvas, "ImgArrow_3", {300, -800}, {150, 150});
    auto* unused = image->gameObject().AddComponent<PieceControllerScript>();
    image->SetEnabled(false);
    PieceControllerScript* piece = AddButton(0, {-300, -800}, 3);
    Frames(1);
    Drag(piece, ScreenOf({0, 0, 0}));
    Tap(ScreenOf({0, 0, 0}));
    Tap(ScreenOf({0, 3, 0}));
    EXPECT_EQ(unused->MyName, "");
    EXPECT_FALSE(image->Enabled());
    EXPECT_FALSE(unused->IsUsed());
    EXPECT_FALSE(tile->IsPieceFlg()); // the tap took the RIGHT piece back
}

} // namespace
} // namespace puzzle_test
