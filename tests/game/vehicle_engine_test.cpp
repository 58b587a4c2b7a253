// The fire engine in the real frame loop: Play and the siren, driving and turning, crashes, failure zones.
#include <cmath>

#include "game/puzzle/RoadScript.h"
#include "tests/game/vehicle_fixture.h"
#include "tests/support/CaseNames.h"

namespace vehicle_test {
namespace {

using Dir = PlayerScript::E_PLAYER_MOVE_DIRECTION;

// SetMoveDirection takes a plain int, so the cast from the enum lives here. A test that sets no
// direction relies on the engine's initial one, which is up: from heading 0 it moves along
// positive y.
class VehicleEngine : public VehicleWorld {
protected:
    void SetDir(Dir d) { player->SetMoveDirection(static_cast<int>(d)); }
};

TEST_F(VehicleEngine, WaitsForPlayThenStartsItsSirenOnceOnTheFirstPhysicsStep) {
    // House1 stands beside the road with its stopping point on it, so the engine halts there. Far
    // lies off the path and stays unvisited. With House1 alone the count would reach the total,
    // the stage would clear and the engine would not drive on.
    BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}}, {"Far", {5, 30, 0}, {5, 30, 0}}});
    Frames(30);
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::NO_START);
    EXPECT_EQ(CarPos(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(SoundPlays("Sound/siren"), 0);

    PressPlayNextFrame();
    Frames(1); // the click comes after this frame's physics step
    EXPECT_EQ(SoundPlays("Sound/siren"), 0);
    Frames(1);
    EXPECT_EQ(SoundPlays("Sound/siren"), 1);
    EXPECT_GT(CarPos().y, 0.0f);

    // Stopping at a house and driving on does not restart it.
    FramesUntil([&] { return !player->IsMove; });
    FramesUntil([&] { return player->IsMove; });
    // A second siren would come from a physics step after the stop ends, so 20 of them run before
    // the plays are counted again.
    Frames(20);
    EXPECT_EQ(SoundPlays("Sound/siren"), 1);
    EXPECT_EQ(player->PlayerSound->clip, siren);
    EXPECT_TRUE(player->PlayerSound->IsPlaying());
}

struct DriveCase {
    const char* name;
    Dir dir;
    engine::Vec3 velocity;
};

const DriveCase kDriveCases[] = {
    {"up", Dir::MOVE_UP, {0, 4, 0}},
    {"down", Dir::MOVE_DOWN, {0, -4, 0}},
    {"left", Dir::MOVE_LEFT, {-4, 0, 0}},
    {"right", Dir::MOVE_RIGHT, {4, 0, 0}},
};

class VehicleEngineDrive : public VehicleEngine, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(VehicleEngineDrive, DrivesAtFourUnitsPerSecondAlongItsDirection) {
    const DriveCase& c = GetParam();
    // Far keeps one destination open. Without it the stage would clear on the first step after
    // Play and hold the engine still. At 4 units per second it is out of reach within this test.
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    StartAndPlay();
    SetDir(c.dir);
    Frames(50); // 1 s
    EXPECT_EQ(Body().Velocity(), c.velocity);
    // After exactly one second the distance equals the speed, so the velocity doubles as the
    // expected position: 50 steps x 0.02 s x 4 = 4 units. The tolerance takes up the rounding of
    // repeated float additions.
    EXPECT_NEAR(CarPos().x, c.velocity.x, 1e-3);
    EXPECT_NEAR(CarPos().y, c.velocity.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Directions, VehicleEngineDrive, ::testing::ValuesIn(kDriveCases),
                         test_support::CaseName());

// Turning runs at MoveSpeed x 2 = 200 degrees per second, the shorter way, while the engine already
// drives the new way; a settled heading reads back as exactly 0, 90, 180 or 270.
struct TurnCase {
    const char* name;
    float start;
    Dir dir;
    float heading;
    int steps; // physics steps of 0.02 s until settled: ceil(angle / 4)
};

// The step counts prove which way the engine turns. From 0 to 270 the short way is 90 degrees, 90
// / 4 = 22.5, so 23 steps; the long way would need 68. From 355 to 0 it crosses the wrap: 5 / 4 =
// 1.25, so 2 steps.
const TurnCase kTurnCases[] = {
    {"from 0 left", 0, Dir::MOVE_LEFT, 90, 23},  {"from 0 right", 0, Dir::MOVE_RIGHT, 270, 23},
    {"from 0 down", 0, Dir::MOVE_DOWN, 180, 45}, {"from 270 up", 270, Dir::MOVE_UP, 0, 23},
    {"from 90 up", 90, Dir::MOVE_UP, 0, 23},     {"from 180 right", 180, Dir::MOVE_RIGHT, 270, 23},
    {"from 45 up", 45, Dir::MOVE_UP, 0, 12},     {"from 270 left", 270, Dir::MOVE_LEFT, 90, 45},
    {"from 355 up", 355, Dir::MOVE_UP, 0, 2},    {"from 90 right", 90, Dir::MOVE_RIGHT, 270, 45},
};

class VehicleEngineTurn : public VehicleEngine, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(VehicleEngineTurn, TurnsTheShorterWayAndSettlesOnTheExactHeading) {
    const TurnCase& c = GetParam();
    BuildStage({0, 0, 0}, c.start, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    StartAndPlay();
    SetDir(c.dir);
    Frames(1);
    // Indexed by the direction's integer value, so the order must stay that of the enum: up, down,
    // left, right.
    const engine::Vec3 axes[] = {{0, 4, 0}, {0, -4, 0}, {-4, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(Body().Velocity(), axes[static_cast<int>(c.dir)]) << "drives the new way at once";
    // One step has already run, so this brings the total to steps - 1, and the single frame below
    // completes it. For 23 steps that is 1 + 21 + 1. In the 2-step case this call runs no frame at
    // all.
    Frames(c.steps - 2);
    EXPECT_NE(Heading(), c.heading) << "not settled one step early";
    Frames(1);
    EXPECT_EQ(Heading(), c.heading);
    EXPECT_FLOAT_EQ(Body().Velocity().Length(), 4.0f);
    // Further steps must neither overshoot nor drift off the heading, and the other two angles
    // must read exactly 0 too.
    Frames(30);
    EXPECT_EQ(player->transform().LocalEulerAngles(), (engine::Vec3{0, 0, c.heading}));
}

INSTANTIATE_TEST_SUITE_P(Turns, VehicleEngineTurn, ::testing::ValuesIn(kTurnCases), test_support::CaseName());

TEST_F(VehicleEngine, ATiltedStartMarkerSettlesUpright) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    // Replaces the start rotation before the first frame runs. The tilt about x has to vanish
    // together with the 90 degrees of heading, since no direction is set and the engine drives up.
    player->transform().SetLocalEulerAngles({20, 0, 90});
    StartAndPlay();
    Frames(60);
    EXPECT_EQ(player->transform().LocalEulerAngles(), (engine::Vec3{0, 0, 0}));
}

TEST_F(VehicleEngine, TurnsOnTheSpotWhileStoppedAndDrivesOnAfterTheStop) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    StartAndPlay();
    Frames(5);
    // The stop and the jet are triggered by hand here, without a house, so that the engine's own
    // timing is tested alone.
    player->StopPlayer(2.0f);
    player->WaterRotation(30);
    const engine::Vec3 at = CarPos();
    SetDir(Dir::MOVE_RIGHT);
    // The quarter turn takes 23 steps, so 30 frames finish it while the 2 s stop (100 steps) still
    // holds.
    Frames(30);
    EXPECT_EQ(CarPos(), at);
    EXPECT_EQ(Heading(), 270.0f);
    EXPECT_NE(player->TempWater.Get(), nullptr);
    Frames(70); // 2 s after the stop
    EXPECT_TRUE(player->IsMove);
    EXPECT_EQ(player->TempWater.Get(), nullptr);
    Frames(10);
    // Ten steps at 0.08 units make up to 0.8, so 0.5 shows real driving along the new direction
    // and leaves room for a step lost at the restart.
    EXPECT_GT(CarPos().x, at.x + 0.5f);
}

TEST_F(VehicleEngine, ASecondWaterJetReplacesTheFirst) {
    BuildStage({0, 0, 0}, 0, {});
    Frames(1);
    player->WaterRotation(30);
    // The handle is kept across the second call because TempWater is overwritten there. The old
    // jet is only marked as destroyed at first, so the handle still resolves until a frame has
    // run.
    engine::ObjectHandle first = player->TempWater;
    player->WaterRotation(120);
    engine::GameObject* second = player->TempWater.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(second->transform().LocalEulerAngles().z, 120.0f);
    Frames(1);
    EXPECT_EQ(first.Get(), nullptr);
    // The jets are looked up through their parent's tag, so a copy must not carry that tag itself:
    // the parent stays the one object found.
    EXPECT_EQ(w->FindGameObjectsWithTag("Stage").size(), 1u);
    EXPECT_EQ(waterParent->transform().ChildCount(), 1);
}

// A stage replaced while its engine sprays (a skip during the stop) takes the water jet with it.
TEST_F(VehicleEngine, TheWaterJetGoesWithItsEngine) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    StartAndPlay();
    player->StopPlayer(2.0f);
    player->WaterRotation(45);
    Frames(10);
    ASSERT_EQ(waterParent->transform().ChildCount(), 1);
    // The jet hangs under the scene's water parent and not under the stage, so destroying the
    // stage root does not reach it by hierarchy. The engine has to remove it when it goes.
    w->Destroy(stageRoot);
    Frames(1);
    EXPECT_EQ(waterParent->transform().ChildCount(), 0);
}

TEST_F(VehicleEngine, IgnoresADirectionOutsideTheFour) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    StartAndPlay();
    Frames(10);
    const engine::Vec3 v = Body().Velocity();
    player->SetMoveDirection(7);
    // 33 is no settled heading, so any turning towards one would show within the next frames. An
    // unknown direction leaves both the last velocity and the rotation as they are.
    player->transform().SetLocalEulerAngles({0, 0, 33});
    Frames(10);
    EXPECT_EQ(Body().Velocity(), v);
    EXPECT_EQ(Heading(), 33.0f);
}

TEST_F(VehicleEngine, CrashIntoAPlainHouseFailsOneSecondLaterWithOneFailedEvent) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}}, [&](engine::GameObject&) {
        // The "House" tag marks a house that does not burn. The zone reaches 0.45 from its centre
        // and the engine's box 0.3, so they touch when the engine is near y = 1.25.
        AddZone("House", {0, 2, 0});
    });
    StartAndPlay();
    FramesUntil([&] { return player->TempEffect.Get() != nullptr; });
    engine::GameObject* boom = player->TempEffect.Get();
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->transform().Parent(), &player->transform());
    EXPECT_EQ(boom->transform().Position(), CarPos());
    ASSERT_NE(player->TempEffectSmoke.Get(), nullptr);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_EQ(player->PlayerSound->clip, explosion);
    EXPECT_EQ(SoundPlays("Sound/explosion"), 1);
    const engine::Vec3 at = CarPos();

    Frames(25); // 0.5 s: a second plain house touched; no second explosion, no second failure
    // Placed right on the wrecked engine, 0.5 s after the crash. If this contact counted, it would
    // schedule its own failure for about 1.5 s after the crash.
    w->Build([&] { AddZone("House", at); });
    Frames(1);
    EXPECT_EQ(player->TempEffect.Get(), boom);
    EXPECT_EQ(SoundPlays("Sound/explosion"), 1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);

    Frames(23); // 0.98 s after the crash
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    Frames(1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::FAILED);
    // NEXT serves as a marker: a late write of FAILED would replace it. The 50 frames that follow
    // reach 2 s after the crash, past the time at which the second contact could fail.
    GlobalDataScript::SetGameMode(Mode::NEXT);
    Frames(50);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::NEXT) << "the second contact scheduled no failure";
    EXPECT_EQ(CarPos(), at);
    EXPECT_EQ(EventCount("Failed"), 1);
    EXPECT_NE(player->TempEffect.Get(), nullptr);
    Frames(50);
    EXPECT_EQ(player->TempEffect.Get(), nullptr); // the explosion went 3 s after the crash
    EXPECT_NE(player->TempEffectSmoke.Get(), nullptr);
}

TEST_F(VehicleEngine, AFailureZoneFailsAtOnceAndTheEngineDrivesOn) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}}, [&](engine::GameObject&) {
        AddZone("Failde", {0, 2, 0});
        // Reached near y = 4.25, after the mode has been put back to PLAY, so the second FAILED
        // can be told from the first.
        AddZone("Failde", {0, 5, 0});
    });
    StartAndPlay();
    FramesUntil([&] { return GlobalDataScript::GameMode() == Mode::FAILED; });
    EXPECT_LT(CarPos().y, 2.0f);
    EXPECT_EQ(EventCount("Failed"), 1);
    const float y = CarPos().y;
    Frames(10);
    // Ten steps at full speed cover 0.8 units, so 0.7 leaves no room for a stop.
    EXPECT_GT(CarPos().y, y + 0.7f);
    EXPECT_FALSE(Body().IsKinematic());

    // A further zone writes FAILED again, but the analytics hear of the failure once.
    GlobalDataScript::SetGameMode(Mode::PLAY);
    FramesUntil([&] { return GlobalDataScript::GameMode() == Mode::FAILED; });
    EXPECT_GT(CarPos().y, 3.5f);
    Frames(10);
    EXPECT_EQ(EventCount("Failed"), 1);
    EXPECT_EQ(analytics->Events()[0].status, engine::ProgressionStatus::Complete);
}

TEST_F(VehicleEngine, TheCrossingLimitFailsOnEveryStepButSendsFailedOnce) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    StartAndPlay();
    Frames(5);
    // The flag is static, so it belongs to no single engine and outlives the stage. That is why
    // the last part of this test builds a second stage and checks that the flag was reset.
    PlayerScript::SetPlayerTransitCountLimitFlg(true);
    Frames(1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::FAILED);
    // Putting the mode back shows that the limit is applied again on the next step and not just
    // once when the flag is set.
    GlobalDataScript::SetGameMode(Mode::PLAY);
    Frames(1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::FAILED);
    Frames(100);
    EXPECT_EQ(EventCount("Failed"), 1);

    // A new engine starts with the flag cleared.
    w->Destroy(stageRoot);
    Frames(1);
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}});
    Frames(1);
    EXPECT_FALSE(PlayerScript::PlayerTransitCountLimitFlg());
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::NO_START);
}

TEST_F(VehicleEngine, OnceClearedItStaysPutWhateverItsDirection) {
    // With no houses, zero arrivals already equal zero destinations, so the first physics step
    // after Play clears the stage.
    BuildStage({0, 0, 0}, 0, {});
    StartAndPlay();
    Frames(1);
    ASSERT_EQ(GlobalDataScript::GameMode(), Mode::CLEAR);
    const engine::Vec3 at = CarPos();
    SetDir(Dir::MOVE_RIGHT);
    Frames(50);
    EXPECT_EQ(CarPos(), at);
    EXPECT_EQ(Heading(), 0.0f);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_EQ(Body().CollisionDetection(), engine::CollisionDetectionMode::Discrete);
}

// The piece tile's pass effect (shown when the engine crosses a tile holding a piece) lasts 0.5 s.
TEST_F(VehicleEngine, ThePassEffectOfAPieceTileLastsHalfASecond) {
    RoadScript* road = nullptr;
    w->RegisterTemplate("Test/Pass", [](engine::World& world) { return world.CreateObject("PassEffect"); });
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}}, [&](engine::GameObject& root) {
        auto* tile = w->CreateObject("Tile", &root.transform());
        tile->transform().SetLocalPosition({0, 2, 0});
        tile->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        auto* plane = w->CreateObject("Plane", &tile->transform());
        plane->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            std::make_shared<engine::Material>(engine::Material{"Road"}));
        w->CreateObject("WhitePlane", &tile->transform());
        w->CreateObject("RayHitBox", &tile->transform())->AddComponent<engine::BoxCollider>();
        // Added after the tile's trigger and children, so these exist before the script can first
        // look for them.
        road = tile->AddComponent<RoadScript>();
        road->Effect = w->FindTemplate("Test/Pass");
    });
    // StartAndPlay is split up here so that the piece can be placed between the stage's first
    // frame and Play.
    Frames(1);
    road->SetIsPieceFlg(true);
    road->SetDirection(static_cast<int>(RoadScript::E_DEFAULT_PIECE_DIRECTION_TYPE::UP));
    PressPlayNextFrame();
    // Ends right after the frame that created the effect, so the 24 and 25 frames below are
    // counted from its creation.
    FramesUntil([&] { return road->TempEffect.Get() != nullptr; });
    engine::GameObject* effect = road->TempEffect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().Position(), (engine::Vec3{0, 2, -1}));
    EXPECT_EQ(road->PlayerTransitCount, 1);
    Frames(24); // 0.48 s
    EXPECT_NE(road->TempEffect.Get(), nullptr);
    Frames(1); // 0.50 s
    EXPECT_EQ(road->TempEffect.Get(), nullptr);
}

} // namespace
} // namespace vehicle_test
