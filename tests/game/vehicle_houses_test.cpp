// Burning houses in the real frame loop: stop and spray, the count 2 s later, the clear it brings.
#include <cmath>

#include "tests/game/vehicle_fixture.h"
#include "tests/support/CaseNames.h"

namespace vehicle_test {
namespace {

class VehicleHouses : public VehicleWorld {};

// Returns null when the parent has no such child, so the missing case stays visible to the caller.
engine::GameObject* ChildNamed(engine::GameObject& parent, const std::string& name) {
    engine::Transform* t = parent.transform().Find(name);
    return t != nullptr ? &t->gameObject() : nullptr;
}

TEST_F(VehicleHouses, StopsAndSpraysThenCountsTwoSecondsLaterAndTheLastHouseClears) {
    StageControllerScript* stage = BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}, true, 90}});
    DestinationScript* house = houseScripts[0];
    StartAndPlay();
    ASSERT_EQ(stage->DestinationsNum(), 1);

    FramesUntil([&] { return !player->IsMove; });
    ASSERT_FALSE(player->IsMove);
    // The engine moves 0.08 per step and the stopping window along the road is 0.2 wide, so it
    // cannot jump over it. From y = 0 it halts after 37 steps at 2.96, since 2.88 is still 0.12
    // away.
    const engine::Vec3 stopAt = CarPos();
    EXPECT_LT(std::hypot(stopAt.x - 0.0f, stopAt.y - 3.0f), 0.1f);
    EXPECT_EQ(Body().Velocity(), (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(house->Hit);

    // The water jet: a fresh active copy under the "Stage"-tagged object, 0.5 in front of the engine.
    engine::GameObject* jet = player->TempWater.Get();
    ASSERT_NE(jet, nullptr);
    EXPECT_TRUE(jet->ActiveSelf());
    EXPECT_EQ(jet->transform().Parent(), &waterParent->transform());
    EXPECT_FLOAT_EQ(jet->transform().Position().z, stopAt.z - 0.5f);
    // The z angle is the 90 from the house's spec, handed on by the house when it stops the
    // engine.
    EXPECT_EQ(jet->transform().LocalEulerAngles(), (engine::Vec3{0, -180, 90}));
    EXPECT_FALSE(player->Water->ActiveSelf()); // the template stays inactive

    // Fire loop swapped for the splash and the short fire; the spray sound once.
    ASSERT_NE(house->TempEffectFire.Get(), nullptr);
    EXPECT_EQ(house->TempEffectFire->Name(), "Fire");
    ASSERT_NE(house->TempEffectWaterSplash.Get(), nullptr);
    EXPECT_EQ(SoundPlays("Sound/spray"), 1);
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 0);

    // Stays one step short of the 2 s, so the next single frame pins the moment at which count and
    // restart happen.
    Frames(99); // 1.98 s after the stop
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 0);
    EXPECT_FALSE(player->IsMove);
    EXPECT_EQ(CarPos(), stopAt);

    Frames(1); // 2.00 s: the engine's restart and the house's count fall due together
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 1);
    EXPECT_TRUE(player->IsMove);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    auto* bubble = house->DestinationSpeechBubble.Get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->ActiveSelf());
    auto* text = ChildNamed(*bubble, "TxtHelp")->GetComponent<engine::TextMesh>();
    // The script rewrites the same text object that read "Help!" before, and shows the bubble
    // again after Play had hidden it.
    EXPECT_EQ(text->text, "Thank\nyou");
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_NE(house->TempEffectFireFighting.Get(), nullptr);
    bool logged = false;
    // Searches the whole log, since other lines may surround the one sought. It is made of a fixed
    // prefix and the house's name.
    for (const auto& line : engine::log::Lines()) {
        logged = logged || (line.level == engine::LogLevel::Debug && line.text == "目的地House1");
    }
    EXPECT_TRUE(logged);

    // The next physics step asks for the clear first: the engine never drives on.
    Frames(1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::CLEAR);
    EXPECT_TRUE(Body().IsKinematic());
    EXPECT_EQ(CarPos(), stopAt);
    EXPECT_EQ(player->TempWater.Get(), nullptr);

    // Four more seconds outlast both the thanks and the splash, and give 200 steps in the cleared
    // state a chance to send a second event.
    Frames(200);
    EXPECT_EQ(CarPos(), stopAt);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::CLEAR);
    EXPECT_EQ(EventCount("Clear"), 1) << "one clear reaches the analytics once";
    EXPECT_TRUE(stage->ClearEventSent());
    // The bubble is switched off and not destroyed, so the pointer taken earlier can still be
    // read.
    EXPECT_FALSE(bubble->ActiveSelf());                     // the thanks showed for 1 s
    EXPECT_EQ(house->TempEffectWaterSplash.Get(), nullptr); // splash gone after 2 s
}

TEST_F(VehicleHouses, WithTwoHousesTheFirstCountLeavesTheEngineDrivingAndTheSecondClears) {
    StageControllerScript* stage =
        BuildStage({0, 0, 0}, 0, {{"HouseA", {1, 3, 0}, {0, 3, 0}}, {"HouseB", {-1, 6, 0}, {0, 6, 0}}});
    StartAndPlay();
    ASSERT_EQ(stage->DestinationsNum(), 2);

    FramesUntil([&] { return StageControllerScript::ArrivalDestinationNum() == 1; });
    const float yAtFirstCount = CarPos().y;
    // At 0.08 per step ten frames give up to 0.8 units, so more than 0.5 shows that the engine
    // really left the first house.
    Frames(10);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    EXPECT_GT(CarPos().y, yAtFirstCount + 0.5f);

    FramesUntil([&] { return GlobalDataScript::GameMode() == Mode::CLEAR; });
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 2);
    // The clear catches the engine where it stopped for the second house, before it could drive
    // on.
    EXPECT_LT(std::fabs(CarPos().y - 6.0f), 0.1f);
    Frames(50);
    EXPECT_EQ(EventCount("Clear"), 1);
    EXPECT_TRUE(houseScripts[0]->Hit);
    EXPECT_TRUE(houseScripts[1]->Hit);
}

// The stopping test: within 0.1 of the trigger's centre in X-Y, Z ignored, the engine only.
struct StopCase {
    const char* name;
    // Sideways distance of the stopping point from the line x = 0 on which the engine drives.
    float dx;
    float dz;
    // Given to the engine in place of "Player", so one case can send another kind of object
    // through the same spot.
    const char* engineTag;
    bool stops;
};

const StopCase kStopCases[] = {
    {"on the centre line", 0.0f, 0.0f, "Player", true}, {"just inside 0.1", 0.09f, 0.0f, "Player", true},
    {"exactly 0.1 away", 0.1f, 0.0f, "Player", false},  {"far in Z", 0.0f, 5.0f, "Player", true},
    {"not the engine", 0.0f, 0.0f, "Truck", false},
};

class VehicleHousesStop : public VehicleHouses, public ::testing::WithParamInterface<StopCase> {};

TEST_P(VehicleHousesStop, StopsOnlyTheEngineWithinTheToleranceOfTheStoppingPoint) {
    const StopCase& c = GetParam();
    // The house stands on its own stopping point, so the offset of its trigger is zero. It burns
    // by default and is therefore a target, not an obstacle.
    const engine::Vec3 point{c.dx, 3, c.dz};
    BuildStage({0, 0, 0}, 0, {{"House", point, point}});
    player->gameObject().SetTag(c.engineTag);
    StartAndPlay();
    // The stop begins at about 0.75 s and lasts 2 s, so a stopped engine is still standing when
    // IsMove is read here.
    Frames(60); // 1.2 s: the engine passes y = 3 at about 0.75 s
    EXPECT_EQ(!player->IsMove, c.stops);
    EXPECT_EQ(houseScripts[0]->Hit, c.stops);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, VehicleHousesStop, ::testing::ValuesIn(kStopCases),
                         test_support::CaseName());

TEST_F(VehicleHouses, IsCountedOnceThoughTheEngineStaysInsideItsVolume) {
    // Far is not reached, which keeps the stage from clearing after the first count so that the
    // engine can drive back.
    BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}}, {"Far", {5, 20, 0}, {5, 20, 0}}});
    StartAndPlay();
    FramesUntil([&] { return !player->IsMove; });
    // Turn the engine back through the same volume: it is not stopped or counted again.
    player->SetMoveDirection(static_cast<int>(PlayerScript::E_PLAYER_MOVE_DIRECTION::MOVE_DOWN));
    Frames(100);
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 1);
    // Two seconds of driving cover about 8 units and end well below y = 0. A second stop would
    // hold the engine near the house for this whole time, so the position check would catch it.
    Frames(100);
    EXPECT_TRUE(player->IsMove);
    EXPECT_LT(CarPos().y, 0.0f);
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 1);
    EXPECT_EQ(SoundPlays("Sound/spray"), 1);
}

TEST_F(VehicleHouses, ATargetWhoseFireIsGoneStillStopsAimsAndCounts) {
    BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}}});
    Frames(1);
    // Removed at once and not at the end of a frame, so the house already finds no fire when the
    // engine arrives. It then skips splash, short fire and spray sound, while the stop, the jet
    // and the count do not depend on them.
    w->DestroyImmediate(houseScripts[0]->TempEffectFire.Get());
    PressPlayNextFrame();
    FramesUntil([&] { return !player->IsMove; });
    EXPECT_EQ(houseScripts[0]->TempEffectWaterSplash.Get(), nullptr);
    EXPECT_EQ(houseScripts[0]->TempEffectFire.Get(), nullptr);
    EXPECT_EQ(SoundPlays("Sound/spray"), 0);
    EXPECT_NE(player->TempWater.Get(), nullptr);
    Frames(100);
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 1);
}

TEST_F(VehicleHouses, TargetsBurnScorchedAndBobTheirBubblesUntilPlay) {
    BuildStage({0, 0, 0}, 0, {{"Target", {1, 3, 0}, {0, 3, 0}}, {"Plain", {1, 5, 0}, {1, 5, 0}, false}});
    DestinationScript* target = houseScripts[0];
    DestinationScript* plain = houseScripts[1];
    // No frame has run yet: tags, materials and fire are set up while the stage is built.
    EXPECT_EQ(target->gameObject().Tag(), "Destination");
    EXPECT_EQ(plain->gameObject().Tag(), "House");
    auto* mesh = target->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_EQ(mesh->SharedMaterials().size(), 2u);
    EXPECT_EQ(mesh->SharedMaterials()[0], scorch);
    EXPECT_EQ(mesh->SharedMaterials()[1], scorch);
    EXPECT_NE(plain->gameObject().GetComponent<engine::MeshRenderer>()->SharedMaterials()[0], scorch);
    ASSERT_NE(target->TempEffectFire.Get(), nullptr);
    EXPECT_EQ(target->TempEffectFire->Name(), "FireLoop");
    EXPECT_EQ(plain->TempEffectFire.Get(), nullptr);
    EXPECT_FLOAT_EQ(target->MyColliderOffSet.x, 0.0f);
    // The stored offset is the trigger's centre in world space: house (1, 3) plus collider centre
    // (-1, 0) gives (0, 3).
    EXPECT_FLOAT_EQ(target->MyColliderOffSet.y, 3.0f);

    engine::GameObject* bubble = target->DestinationSpeechBubble.Get();
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_FALSE(plain->DestinationSpeechBubble->ActiveSelf());
    Frames(10);
    // The bubble swings around its resting height of 0.8. After 10 frames the angle is 0.2 s x 4 =
    // 0.8 rad, its cosine about 0.697, so the height is about 0.8 + 0.105 = 0.905.
    EXPECT_NEAR(bubble->transform().LocalPosition().y, 0.8f + std::cos(10 * kStep * 4.0f) * 0.15f, 1e-4);
    EXPECT_TRUE(bubble->ActiveSelf());
    PressPlayNextFrame();
    // One frame is enough, because the click lands in its input step and the bubble is hidden
    // later in the same frame.
    Frames(1);
    EXPECT_FALSE(bubble->ActiveSelf());
}

} // namespace
} // namespace vehicle_test
