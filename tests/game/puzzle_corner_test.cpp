// Corner tiles in the frame loop: the turn table, the settled-heading rule, one turn per entry, the
// 0.1 tolerance; and runs of the real fire engine through tiles and corners.
#include <algorithm>
#include <sstream>
#include <string>

#include "tests/game/puzzle_fixture.h"
#include "tests/support/CaseNames.h"

namespace puzzle_test {
namespace {

using Turn = RoadTurnScript::E_ROAD_TURN_TYPE;
constexpr int UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3;

const char* TurnName(Turn type) {
    switch (type) {
    case Turn::UPPER_LEFT:
        return "upper left";
    case Turn::LOWER_LEFT:
        return "lower left";
    case Turn::LOWER_RIGHT:
        return "lower right";
    case Turn::UPPER_RIGHT:
        return "upper right";
    }
    return "?";
}
constexpr const char* kDirectionNames[] = {"up", "down", "left", "right"};

class PuzzleCorner : public PuzzleFixture {};

struct TurnCase {
    Turn type;
    int driving;
    int leaves;
};

// The full turn table for an engine whose heading has settled on the direction it drives in.
const TurnCase kTurnTable[] = {
    {Turn::UPPER_LEFT, UP, RIGHT},    {Turn::UPPER_LEFT, DOWN, DOWN},   {Turn::UPPER_LEFT, LEFT, DOWN},
    {Turn::UPPER_LEFT, RIGHT, DOWN},  {Turn::LOWER_LEFT, UP, RIGHT},    {Turn::LOWER_LEFT, DOWN, RIGHT},
    {Turn::LOWER_LEFT, LEFT, UP},     {Turn::LOWER_LEFT, RIGHT, RIGHT}, {Turn::LOWER_RIGHT, UP, UP},
    {Turn::LOWER_RIGHT, DOWN, LEFT},  {Turn::LOWER_RIGHT, LEFT, UP},    {Turn::LOWER_RIGHT, RIGHT, UP},
    {Turn::UPPER_RIGHT, UP, LEFT},    {Turn::UPPER_RIGHT, DOWN, LEFT},  {Turn::UPPER_RIGHT, LEFT, LEFT},
    {Turn::UPPER_RIGHT, RIGHT, DOWN},
};

// The entry is recorded before Play; the turn happens on the first running frame, and the engine is
// lined up on the lane of its new direction through the corner's centre.
class PuzzleCornerTurn : public PuzzleCorner, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PuzzleCornerTurn, TurnTableWithTheEngineAtTheCentre) {
    const TurnCase& c = GetParam();
    const Vec3 centre{2, 1, 0};
    RoadTurnScript* corner = AddCorner(centre, c.type);
    GameObject* v = AddVehicle(centre + Vec3{0.03f, 0.04f, 0}, HeadingOf(c.driving), false, /*drive=*/false);
    EngineOf(v)->SetMoveDirection(c.driving);
    Frames(2);
    EXPECT_TRUE(corner->HitFlg);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), c.driving); // nothing before Play
    Run();
    Frames(1);
    EXPECT_FALSE(corner->HitFlg);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), c.leaves);
    const Vec3 p = v->transform().LocalPosition();
    if (c.leaves == UP || c.leaves == DOWN) {
        EXPECT_EQ(p.x, centre.x);
        EXPECT_FLOAT_EQ(p.y, 1.04f);
    } else {
        EXPECT_FLOAT_EQ(p.x, 2.03f);
        EXPECT_EQ(p.y, centre.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, PuzzleCornerTurn, ::testing::ValuesIn(kTurnTable),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             return test_support::TestName(std::string(TurnName(info.param.type)) +
                                                           " driving " + kDirectionNames[info.param.driving]);
                         });

struct HeadingCase {
    Turn type;
    float heading;
    int leaves;
};

// Only an exact match of heading and corner type takes the first-side exit; a heading still easing
// from the last bend, 0.5 degrees off, takes the other column.
const HeadingCase kHeadingCases[] = {
    {Turn::UPPER_LEFT, 0.0f, RIGHT}, {Turn::UPPER_LEFT, 0.5f, DOWN},    {Turn::UPPER_LEFT, 359.5f, DOWN},
    {Turn::LOWER_LEFT, 90.0f, UP},   {Turn::LOWER_LEFT, 89.5f, RIGHT},  {Turn::LOWER_RIGHT, 180.0f, LEFT},
    {Turn::LOWER_RIGHT, 180.5f, UP}, {Turn::UPPER_RIGHT, 270.0f, DOWN}, {Turn::UPPER_RIGHT, 270.5f, LEFT},
};

class PuzzleCornerHeading : public PuzzleCorner, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(PuzzleCornerHeading, UnsettledHeadingTakesTheSecondSideColumn) {
    const HeadingCase& c = GetParam();
    RoadTurnScript* corner = AddCorner({0, 0, 0}, c.type);
    GameObject* v = AddVehicle({0, 0, 0}, c.heading, false, false);
    v->GetComponent<PuzzleTestDriver>()->settleHeading = false;
    Frames(1);
    Run();
    Frames(1);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), c.leaves);
    EXPECT_FLOAT_EQ(corner->CalculationAngle, static_cast<float>(c.type) - c.heading);
}

INSTANTIATE_TEST_SUITE_P(Headings, PuzzleCornerHeading, ::testing::ValuesIn(kHeadingCases),
                         [](const ::testing::TestParamInfo<HeadingCase>& info) {
                             // 359.5 degrees: "Heading359_5"
                             std::ostringstream heading;
                             heading << info.param.heading;
                             std::string degrees = heading.str();
                             std::replace(degrees.begin(), degrees.end(), '.', '_');
                             return test_support::TestName(std::string(TurnName(info.param.type)) +
                                                           " heading") +
                                    degrees;
                         });

TEST_F(PuzzleCorner, TurnsOncePerEntryButKeepsTheEngineOnTheLane) {
    RoadTurnScript* corner = AddCorner({0, 0, 0}, Turn::UPPER_LEFT);
    GameObject* v = AddVehicle({0, 0, 0}, 0.0f, false, false);
    v->GetComponent<PuzzleTestDriver>()->settleHeading = false;
    Run();
    Frames(2);
    ASSERT_EQ(EngineOf(v)->MoveDirection(), RIGHT);
    // Still at the centre, pointed back up: no second turn, but lined up on the UP lane.
    EngineOf(v)->SetMoveDirection(UP);
    v->transform().SetLocalPosition({0.05f, 0.02f, 0});
    Frames(5);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), UP);
    EXPECT_EQ(v->transform().LocalPosition().x, 0.0f);
    EXPECT_FALSE(corner->HitFlg);
    // A new entry turns it again; the corner kept measuring the engine after it left.
    v->transform().SetLocalPosition({0, -3, 0});
    Frames(2);
    EXPECT_EQ(corner->PlyObj.Get(), v);
    v->transform().SetLocalPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), RIGHT);
}

struct OffsetCase {
    const char* name;
    Vec3 offset;
};

class PuzzleCornerEdge : public PuzzleCorner, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(PuzzleCornerEdge, ExactlyPointOneFromTheCentreIsNeitherTurnedNorLinedUp) {
    const Vec3 offset = GetParam().offset;
    RoadTurnScript* corner = AddCorner({0, 0, 0}, Turn::LOWER_LEFT);
    GameObject* v = AddVehicle(offset, 90.0f, false, false);
    EngineOf(v)->SetMoveDirection(LEFT);
    Run();
    Frames(3);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), LEFT);
    EXPECT_TRUE(corner->HitFlg);
    EXPECT_EQ(v->transform().LocalPosition().x, offset.x);
    EXPECT_EQ(v->transform().LocalPosition().y, offset.y);
    // Just inside, the turn comes at once.
    v->transform().SetLocalPosition(offset * 0.99f);
    Frames(1);
    EXPECT_EQ(EngineOf(v)->MoveDirection(), UP);
}

INSTANTIATE_TEST_SUITE_P(Offsets, PuzzleCornerEdge,
                         ::testing::Values(OffsetCase{"right", {0.1f, 0, 0}},
                                           OffsetCase{"left", {-0.1f, 0, 0}}, OffsetCase{"up", {0, 0.1f, 0}},
                                           OffsetCase{"down", {0, -0.1f, 0}}),
                         test_support::CaseName());

TEST_F(PuzzleCorner, BendsTurnADrivingEngine) {
    // Up into an upper-left bend, out to the right, along y = 0.
    AddCorner({0, 0, 0}, Turn::UPPER_LEFT);
    GameObject* v = AddVehicle({0.02f, -3, 0}, 0.0f);
    Frames(1);
    Run();
    Frames(100); // 2 s: 8 units
    EXPECT_EQ(EngineOf(v)->MoveDirection(), RIGHT);
    EXPECT_EQ(v->transform().LocalPosition().y, 0.0f);
    EXPECT_GT(v->transform().LocalPosition().x, 4.0f);
}

// The real fire engine: a DOWN piece in its way reverses it; the vehicle turns through 180 degrees
// in 0.9 s (45 physics steps of 4 degrees) while it already drives down.
TEST_F(PuzzleCorner, ReversingPieceTurnsTheRealEngineThroughHalfACircleInPointNineSeconds) {
    RoadScript* tile = AddTile("Piece", {0, 0, 0}, true);
    GameObject* v = AddVehicle({0, -2, 0}, 0.0f, /*realEngine=*/true);
    Frames(1);
    tile->SetIsPieceFlg(true);
    tile->SetDirection(DOWN);
    Run();
    int frames = 0;
    while (EngineOf(v)->MoveDirection() != DOWN && frames < 200) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(EngineOf(v)->MoveDirection(), DOWN);
    const float turnStartY = v->transform().LocalPosition().y;
    Frames(1);
    EXPECT_LT(v->transform().LocalPosition().y, turnStartY); // driving down at once
    Frames(43);
    EXPECT_NE(v->transform().LocalEulerAngles().z, 180.0f); // 44 steps: 176 degrees
    Frames(1);
    EXPECT_EQ(v->transform().LocalEulerAngles().z, 180.0f);
    EXPECT_EQ(tile->PlayerTransitCount, 1);
}

// A loop of one piece and three bends: the real engine drives round until its third crossing of the
// piece tile fails the level; the second crossing does not.
TEST_F(PuzzleCorner, RealEngineFailsOnTheThirdCrossingOfALoop) {
    RoadScript* piece = AddTile("Piece", {0, 0, 0}, true);
    AddCorner({0, 3, 0}, Turn::UPPER_LEFT);  // up -> right
    AddCorner({3, 3, 0}, Turn::UPPER_RIGHT); // right -> down
    AddCorner({3, 0, 0}, Turn::LOWER_RIGHT); // down -> left
    GameObject* v = AddVehicle({0, -3, 0}, 0.0f, true);
    Frames(1);
    piece->SetIsPieceFlg(true);
    piece->SetDirection(UP); // left -> up, closing the loop
    Run();
    using Travane::GlobalDataScript;
    int frames = 0;
    while (GlobalDataScript::GameMode() != GlobalDataScript::E_GAME_MODE::FAILED && frames < 1000) {
        Frames(1);
        ++frames;
        if (piece->PlayerTransitCount < 3) {
            ASSERT_EQ(GlobalDataScript::GameMode(), GlobalDataScript::E_GAME_MODE::PLAY)
                << "crossings " << piece->PlayerTransitCount;
        }
    }
    EXPECT_EQ(GlobalDataScript::GameMode(), GlobalDataScript::E_GAME_MODE::FAILED);
    EXPECT_EQ(piece->PlayerTransitCount, 3);
    EXPECT_TRUE(PlayerScript::PlayerTransitCountLimitFlg());
    // Two laps of 12 units at 4 units per second after the first crossing at 0.75 s.
    EXPECT_NEAR(frames * kFrame, 0.75f + 6.0f, 0.2f);
    EXPECT_EQ(v->transform().LocalPosition().x, 0.0f);
}

} // namespace
} // namespace puzzle_test
