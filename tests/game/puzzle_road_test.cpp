// Road tiles in the real frame loop: start state, blinking, the centre test, counting, effects, Init.
#include <cmath>
#include <tuple>

#include "tests/game/puzzle_fixture.h"
#include "tests/support/CaseNames.h"

namespace puzzle_test {
namespace {

using Dir = RoadScript::E_DEFAULT_PIECE_DIRECTION_TYPE;

class PuzzleRoad : public PuzzleFixture {
protected:
    // Moves the stationary vehicle out of the tile's volume at the origin and back to its centre: one
    // new entry.
    void ReEnter(GameObject* v) {
        v->transform().SetLocalPosition({0, -3, 0});
        Frames(2);
        v->transform().SetLocalPosition({0, 0, 0});
        Frames(2);
    }
};

// Places a piece the way the input does: direction and piece flag.
void PutPiece(RoadScript* tile, int direction) {
    tile->SetIsPieceFlg(true);
    tile->SetDirection(direction);
}

TEST_F(PuzzleRoad, StartMarksOnlyRoadMaterialTilesAsPieceTiles) {
    RoadScript* piece = AddTile("Piece", {0, 0, 0}, true);
    RoadScript* plain = AddTile("Plain", {1, 0, 0}, false, static_cast<int>(Dir::LEFT));
    Frames(1);

    EXPECT_TRUE(piece->IsPieceTile());
    EXPECT_EQ(piece->FirstMaterial->name, "Road (Instance)");
    EXPECT_TRUE(piece->RoadBlinkingFlg());
    EXPECT_TRUE(WhitePlaneOf(piece)->ActiveSelf());
    GameObject* box = piece->RayHitBox.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(box->Tag(), "PieceRoad");
    EXPECT_EQ(box->GetLayer(), engine::Layer::Default);
    EXPECT_EQ(piece->Direction(), -1);

    EXPECT_FALSE(plain->IsPieceTile());
    EXPECT_FALSE(plain->RoadBlinkingFlg());
    EXPECT_EQ(plain->RayHitBox.Get(), nullptr);
    EXPECT_EQ(plain->Direction(), 2);
    EXPECT_EQ(plain->FirstDirection, 2);
}

TEST_F(PuzzleRoad, DebugFlagShowsThePresetDirectionMaterial) {
    auto* controller = stage->AddComponent<StageControllerScript>();
    controller->DebugFlg = true;
    controller->MainCameraPosition = {0, 0, -10};
    RoadScript* preset = AddTile("Preset", {0, 0, 0}, true, static_cast<int>(Dir::DOWN));
    RoadScript* blank = AddTile("Blank", {1, 0, 0}, true);
    Frames(1);
    EXPECT_EQ(PlaneMaterial(preset), engine::Materials::Load("RoadMaterial/1"));
    EXPECT_EQ(PlaneMaterial(blank)->name, "Road (Instance)");
    // The start material is taken before the debug display changes the plane.
    EXPECT_EQ(preset->FirstMaterial->name, "Road (Instance)");
}

// The blink toggles only when the summed frame time exceeds 1 s, and restarts from 0, not the excess.
TEST_F(PuzzleRoad, BlinkTogglesAfterMoreThanOneSecondAndRestartsFromZero) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    constexpr float dt = 0.03125f; // exact in binary: 32 frames sum to exactly 1 s
    Frames(1, dt);                 // Start, then the first blink step
    GameObject* white = WhitePlaneOf(tile);
    ASSERT_TRUE(white->ActiveSelf());
    Frames(31, dt); // summed 1.0 s exactly: not yet
    EXPECT_FLOAT_EQ(tile->RoadTimer(), 1.0f);
    EXPECT_TRUE(white->ActiveSelf());
    Frames(1, dt); // 1.03125 s > 1 s: toggled, timer back to 0
    EXPECT_FALSE(white->ActiveSelf());
    EXPECT_EQ(tile->RoadTimer(), 0.0f);
    Frames(32, dt);
    EXPECT_FALSE(white->ActiveSelf());
    Frames(1, dt);
    EXPECT_TRUE(white->ActiveSelf());
}

TEST_F(PuzzleRoad, RunModeStopsBlinkingAndHidesTheOverlay) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    Frames(1);
    Run();
    Frames(1);
    EXPECT_FALSE(tile->RoadBlinkingFlg());
    EXPECT_FALSE(WhitePlaneOf(tile)->ActiveSelf());
    Frames(100);
    EXPECT_FALSE(WhitePlaneOf(tile)->ActiveSelf());
}

struct ToleranceCase {
    const char* name;
    Vec3 offset;
    bool steered;
};

// The 0.1 tolerance on both sides of the centre, on both axes; exactly 0.1 is outside.
const float kJustUnder = std::nextafter(0.1f, 0.0f);
const ToleranceCase kToleranceCases[] = {
    {"right at 0.1", {0.1f, 0, 0}, false},
    {"left at 0.1", {-0.1f, 0, 0}, false},
    {"up at 0.1", {0, 0.1f, 0}, false},
    {"down at 0.1", {0, -0.1f, 0}, false},
    {"right just under", {kJustUnder, 0, 0}, true},
    {"left just under", {-kJustUnder, 0, 0}, true},
    {"up just under", {0, kJustUnder, 0}, true},
    {"down just under", {0, -kJustUnder, 0}, true},
    {"centre", {0, 0, 0}, true},
};

class PuzzleRoadTolerance : public PuzzleRoad, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(PuzzleRoadTolerance, CentreToleranceIsStrictlyBelowPointOne) {
    const ToleranceCase& c = GetParam();
    RoadScript* tile = AddTile("Preset", {0, 0, 0}, false, static_cast<int>(Dir::RIGHT));
    GameObject* v = AddVehicle(c.offset, 0.0f, false, /*drive=*/false);
    Run();
    Frames(2);
    EXPECT_EQ(tile->PlyObj.Get(), v);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), c.steered ? 3 : 0);
    // Lined up on the tile's lane only when steered.
    EXPECT_EQ(v->transform().LocalPosition().y, c.steered ? 0.0f : c.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Offsets, PuzzleRoadTolerance, ::testing::ValuesIn(kToleranceCases),
                         test_support::CaseName());

TEST_F(PuzzleRoad, PresetTileSteersAndLinesUpWithoutCountingOrEffect) {
    RoadScript* tile = AddTile("Preset", {0, 0, 0}, false, static_cast<int>(Dir::RIGHT));
    GameObject* v = AddVehicle({0.05f, -3.0f, 0}, 0.0f);
    Frames(1);
    Run();
    Frames(60); // 1.2 s at 4 units/s: through the centre and beyond
    EXPECT_EQ(EngineOf(v)->MoveDirection(), 3);
    const Vec3 p = v->transform().LocalPosition();
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_GT(p.x, 0.5f);
    EXPECT_EQ(tile->PlayerTransitCount, 0);
    EXPECT_EQ(LiveCount(kEffectName), 0);
    EXPECT_FALSE(PlayerScript::PlayerTransitCountLimitFlg());
}

// At any frame rate the frames see the driving engine within 0.1 of the centre: one frame runs at
// most two physics steps of 0.08 units.
struct StartCase {
    const char* name;
    float y;
};

class PuzzleRoadFrameRate
    : public PuzzleRoad,
      public ::testing::WithParamInterface<std::tuple<test_support::FrameRate, StartCase>> {};

TEST_P(PuzzleRoadFrameRate, DrivingEngineIsSteered) {
    const float dt = std::get<0>(GetParam()).dt;
    const float startY = std::get<1>(GetParam()).y;
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    GameObject* v = AddVehicle({0, startY, 0}, 0.0f);
    Frames(1, dt);
    PutPiece(tile, static_cast<int>(Dir::RIGHT));
    Run();
    for (int i = 0; i < 400 && EngineOf(v)->MoveDirection() != 3; ++i) {
        Frames(1, dt);
    }
    EXPECT_EQ(EngineOf(v)->MoveDirection(), 3);
    EXPECT_EQ(tile->PlayerTransitCount, 1);
    EXPECT_EQ(v->transform().LocalPosition().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, PuzzleRoadFrameRate,
    ::testing::Combine(::testing::Values(test_support::FrameRate{"144 fps", 1.0f / 144.0f},
                                         test_support::FrameRate{"120 fps", 1.0f / 120.0f},
                                         test_support::FrameRate{"60 fps", 1.0f / 60.0f},
                                         test_support::FrameRate{"30 fps", 1.0f / 30.0f},
                                         test_support::FrameRate{"25 fps", 0.04f},
                                         test_support::FrameRate{"10 fps", 0.1f}),
                       ::testing::Values(StartCase{"from 3", -3.0f}, StartCase{"from 2.97", -2.97f},
                                         StartCase{"from 2.95", -2.95f})),
    test_support::CaseName());

TEST_F(PuzzleRoad, TileWithoutDirectionNeitherSteersNorLinesUp) {
    RoadScript* tile = AddTile("Plain", {0, 0, 0}, true);
    GameObject* v = AddVehicle({0.05f, -3.0f, 0}, 0.0f);
    Frames(1);
    Run();
    Frames(60);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), 0);
    EXPECT_FLOAT_EQ(v->transform().LocalPosition().x, 0.05f);
    EXPECT_GT(v->transform().LocalPosition().y, 0.5f);
    EXPECT_EQ(tile->PlyObj.Get(), nullptr); // a tile without a direction ignores the entry
}

TEST_F(PuzzleRoad, OneCountPerEntryAndTheThirdCrossingSetsTheLimit) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    GameObject* v = AddVehicle({0, 0, 0}, 0.0f, false, /*drive=*/false);
    Frames(1); // the engine enters while the tile has no direction: that entry is ignored
    PutPiece(tile, static_cast<int>(Dir::RIGHT));
    Run();
    Frames(5);
    EXPECT_EQ(tile->PlayerTransitCount, 0);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), 0);

    ReEnter(v);
    Frames(10); // ten more frames at the centre: still one count for this entry
    EXPECT_EQ(tile->PlayerTransitCount, 1);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), 3);
    EXPECT_FALSE(tile->HitFlg);
    ReEnter(v);
    EXPECT_EQ(tile->PlayerTransitCount, 2);
    EXPECT_FALSE(PlayerScript::PlayerTransitCountLimitFlg());
    ReEnter(v);
    EXPECT_EQ(tile->PlayerTransitCount, 3);
    EXPECT_TRUE(PlayerScript::PlayerTransitCountLimitFlg());
}

TEST_F(PuzzleRoad, CountIsPerTile) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    RoadScript* b = AddTile("B", {3, 0, 0}, true);
    GameObject* v = AddVehicle({0, -3, 0}, 0.0f, false, false);
    Frames(1);
    PutPiece(a, static_cast<int>(Dir::UP));
    PutPiece(b, static_cast<int>(Dir::UP));
    Run();
    ReEnter(v);
    ReEnter(v);
    v->transform().SetLocalPosition({3, 0, 0});
    Frames(2);
    v->transform().SetLocalPosition({3, -3, 0});
    Frames(2);
    v->transform().SetLocalPosition({3, 0, 0});
    Frames(2);
    EXPECT_EQ(a->PlayerTransitCount, 2);
    EXPECT_EQ(b->PlayerTransitCount, 2);
    EXPECT_FALSE(PlayerScript::PlayerTransitCountLimitFlg());
}

// A piece pointing the way the engine already drives still counts; a drive through shows one effect
// for 0.5 s, and a second crossing within that time shows no second one.
TEST_F(PuzzleRoad, CrossingCountsAndShowsOneEffectForHalfASecond) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    GameObject* v = AddVehicle({0, -2.0f, 0}, 0.0f);
    Frames(1);
    PutPiece(tile, static_cast<int>(Dir::UP));
    Run();
    int framesToCentre = 0;
    while (tile->PlayerTransitCount == 0 && framesToCentre < 100) {
        Frames(1);
        ++framesToCentre;
    }
    ASSERT_EQ(tile->PlayerTransitCount, 1);
    ASSERT_EQ(LiveCount(kEffectName), 1);
    GameObject* effect = tile->TempEffect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().Parent(), &tile->transform());
    EXPECT_EQ(effect->transform().Position().z, -1.0f);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), 0);

    // Back to the centre 0.2 s later: counted, but the first effect still lives.
    v->GetComponent<PuzzleTestDriver>()->drive = false;
    v->transform().SetLocalPosition({0, -3, 0});
    Frames(5);
    v->transform().SetLocalPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(tile->PlayerTransitCount, 2);
    EXPECT_EQ(LiveCount(kEffectName), 1);
    EXPECT_EQ(tile->TempEffect.Get(), effect);
    // The effect goes 0.5 s after it was made.
    v->transform().SetLocalPosition({0, -3, 0});
    Frames(20);
    EXPECT_EQ(LiveCount(kEffectName), 0);
}

TEST_F(PuzzleRoad, InitResetsCountDirectionAndResyncsEveryBlankTile) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true, static_cast<int>(Dir::LEFT));
    RoadScript* b = AddTile("B", {3, 0, 0}, true);
    RoadScript* c = AddTile("C", {-3, 0, 0}, true);
    GameObject* v = AddVehicle({0, 0, 0}, 0.0f, false, false);
    Frames(1);
    PutPiece(a, static_cast<int>(Dir::UP));
    PutPiece(c, static_cast<int>(Dir::DOWN));
    Run();
    Frames(2);
    ReEnter(v);
    ASSERT_EQ(a->PlayerTransitCount, 2);
    // The run stopped every tile's blinking; back before Play, b is blank and dark.
    PlayerScript::PlayerMode = PlayerScript::E_PLAYER_MODE::NO_START;
    Frames(1);
    ASSERT_FALSE(b->RoadBlinkingFlg());
    ASSERT_GT(b->RoadTimer(), 0.0f);
    ASSERT_FALSE(WhitePlaneOf(b)->ActiveSelf());

    a->Init();
    EXPECT_EQ(a->PlayerTransitCount, 0);
    EXPECT_EQ(a->Direction(), 2);
    EXPECT_FALSE(a->IsPieceFlg());
    EXPECT_EQ(a->IdentificationName(), "");
    EXPECT_EQ(a->PieceScript(), nullptr);
    EXPECT_EQ(a->PlyObj.Get(), nullptr);
    EXPECT_EQ(PlaneMaterial(a), a->FirstMaterial);
    for (RoadScript* blank : {a, b}) {
        EXPECT_TRUE(blank->RoadBlinkingFlg());
        EXPECT_EQ(blank->RoadTimer(), 0.0f);
        EXPECT_TRUE(WhitePlaneOf(blank)->ActiveSelf());
    }
    // A tile that holds a piece is left alone.
    EXPECT_TRUE(c->IsPieceFlg());
    EXPECT_FALSE(WhitePlaneOf(c)->ActiveSelf());
}

// In the tutorial level a piece pointing LEFT keeps the tutorial shown; RIGHT hides it and the finger;
// taking the piece off shows them again.
TEST_F(PuzzleRoad, TutorialFollowsTheRightPiece) {
    Travane::GlobalDataScript::SetTutorialFlg(0);
    Travane::GlobalDataScript::SetNowLevel(1);
    auto* controller = stage->AddComponent<StageControllerScript>();
    controller->MainCameraPosition = {0, 0, -10};
    GameObject* tutorial = w->CreateObject("TutorialObject", &stage->transform());
    controller->MyTutorial = tutorial;
    GameObject* hand = content::ui::MakeRect(*w, canvas, "tutorial", {0, 0}, {10, 10});
    engine::Image* finger = content::ui::MakeImage(*w, hand, "finger", {0, 0}, {10, 10});
    GameObject* arrow = w->CreateObject("TutorialArrow");
    engine::Button* play = content::ui::MakeButton(*w, canvas, "BtnPlay", {0, -700}, {200, 100});
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    Frames(1);
    ASSERT_TRUE(tutorial->ActiveSelf());
    ASSERT_EQ(tile->MyTutorial.Get(), tutorial);
    ASSERT_EQ(tile->MyTutorialHand.Get(), hand);
    ASSERT_EQ(tile->MyTutorialArrow.Get(), arrow);

    auto* playImage = play->gameObject().GetComponent<engine::Image>();
    playImage->SetEnabled(false);
    PutPiece(tile, static_cast<int>(Dir::LEFT));
    Frames(1);
    EXPECT_TRUE(tutorial->ActiveSelf());
    EXPECT_TRUE(finger->Enabled());
    EXPECT_TRUE(playImage->Enabled());

    tile->SetDirection(static_cast<int>(Dir::RIGHT));
    Frames(1);
    EXPECT_FALSE(tutorial->ActiveSelf());
    EXPECT_FALSE(finger->Enabled());

    arrow->SetActive(false);
    tile->Init();
    EXPECT_TRUE(tutorial->ActiveSelf());
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_TRUE(finger->Enabled());
}

TEST_F(PuzzleRoad, TutorialArrowBlinksWithTheOverlay) {
    Travane::GlobalDataScript::SetTutorialFlg(0);
    Travane::GlobalDataScript::SetNowLevel(1);
    GameObject* arrow = w->CreateObject("TutorialArrow");
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    Frames(1, 0.03125f);
    Frames(32, 0.03125f);
    EXPECT_FALSE(WhitePlaneOf(tile)->ActiveSelf());
    EXPECT_FALSE(arrow->ActiveSelf());
    Frames(33, 0.03125f);
    EXPECT_TRUE(arrow->ActiveSelf());
}

TEST_F(PuzzleRoad, OutsideTheTutorialNoTutorialObjectsAreLookedUp) {
    Travane::GlobalDataScript::SetTutorialFlg(1);
    Travane::GlobalDataScript::SetNowLevel(1);
    w->CreateObject("TutorialArrow");
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    Frames(1);
    EXPECT_EQ(tile->MyTutorialArrow.Get(), nullptr);
    EXPECT_EQ(tile->BtnPlay.Get(), nullptr);
}

} // namespace
} // namespace puzzle_test
