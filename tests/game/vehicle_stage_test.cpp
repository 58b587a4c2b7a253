// The stage controller: piece-button and tutorial set-up, the house count, the clear and its order in the
// loop.
#include "tests/game/vehicle_fixture.h"
#include "tests/support/CaseNames.h"

namespace vehicle_test {
namespace {

// Checks what the stage controller sets up in its first frames and how it clears. A test builds a
// stage, fills the controller's public fields before the first Frames call, because set-up reads
// them there, and then looks at buttons, camera, tutorial or error lines. The later tests press
// Play and follow GameMode and PlayerMode, static state that outlives a stage, as the arrival
// count does. After Play the controller writes CLEAR on each physics step while arrivals equal
// houses, so a test that needs a running stage gives it a house the car has yet to reach.
class VehicleStage : public VehicleWorld {
protected:
    engine::Image* ButtonImage(int n) const {
        return w->Find("ImgArrow_" + std::to_string(n))->GetComponent<engine::Image>();
    }
    PieceControllerScript* Button(int n) const {
        return w->Find("ImgArrow_" + std::to_string(n))->GetComponent<PieceControllerScript>();
    }
};

// Stands in for the game scene's per-frame step: answers NEXT by replacing the stage and writing PLAY.
class LoaderStandIn : public engine::Behaviour {
    ENGINE_COMPONENT(LoaderStandIn)
public:
    // Has to be set before the mode becomes NEXT, since calling an empty std::function throws.
    std::function<void()> load;
    int loads = 0;
    void Update() override {
        if (GlobalDataScript::GameMode() == Mode::NEXT) {
            ++loads;
            // The new stage is loaded first, then PLAY replaces NEXT; if NEXT stayed, the
            // following Update would load yet another stage.
            load();
            GlobalDataScript::SetGameMode(Mode::PLAY);
        }
    }
};

using Arrow = StageControllerScript::E_STAGE_ARROW;

struct PieceButtonsCase {
    const char* name;
    std::vector<Arrow> arrows;
    std::vector<int> directions; // of the buttons shown, in order
};

// The numbers follow the arrow, not the button: UP is 0, DOWN 1, LEFT 2 and RIGHT 3, so LEFT then
// UP gives {2, 0}.
const PieceButtonsCase kPieceButtonsCases[] = {
    {"two arrows", {Arrow::LEFT, Arrow::UP}, {2, 0}},
    {"four arrows", {Arrow::RIGHT, Arrow::DOWN, Arrow::LEFT, Arrow::UP}, {3, 1, 2, 0}},
    {"no arrows", {}, {}},
};

class VehicleStagePieceButtons : public VehicleStage,
                                 public ::testing::WithParamInterface<PieceButtonsCase> {};

TEST_P(VehicleStagePieceButtons, OffersThePieceButtonsOfStageArrowInOrderAndHidesTheRest) {
    const PieceButtonsCase& c = GetParam();
    StageControllerScript* stage = BuildStage({0, 0, 0}, 0, {});
    stage->StageArrow = c.arrows;
    // All four are switched on first, so a button found hidden below must have been switched off
    // by the stage.
    for (int n = 0; n < 4; ++n) {
        ButtonImage(n)->SetEnabled(true);
    }
    Frames(1);
    // An ASSERT, because the loop indexes MyPieces up to the size of c.directions.
    ASSERT_EQ(stage->MyPieces.size(), c.directions.size());
    for (int n = 0; n < 4; ++n) {
        // With two arrows, buttons 0 and 1 are offered and 2 and 3 hidden; with no arrows all four
        // are hidden.
        const bool offered = n < static_cast<int>(c.directions.size());
        EXPECT_EQ(ButtonImage(n)->Enabled(), offered) << "button " << n;
        if (offered) {
            EXPECT_EQ(stage->MyPieces[static_cast<size_t>(n)].Get(), Button(n));
            EXPECT_EQ(Button(n)->DirectionType, c.directions[static_cast<size_t>(n)]);
            EXPECT_EQ(Button(n)->MyName, "ImgArrow_" + std::to_string(n));
            EXPECT_FALSE(Button(n)->IsUsed());
        } else {
            // The value for no direction is -1, since 0 already means UP.
            EXPECT_EQ(Button(n)->DirectionType, -1);
            EXPECT_EQ(Button(n)->MyName, "");
        }
    }
    // front() is evaluated only when the check fails, that is, when there is a line to show.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

INSTANTIATE_TEST_SUITE_P(Arrows, VehicleStagePieceButtons, ::testing::ValuesIn(kPieceButtonsCases),
                         test_support::CaseName());

TEST_F(VehicleStage, SetsUpThePlayButtonLightAndCamera) {
    StageControllerScript* stage = BuildStage({0, 0, 0}, 0, {});
    stage->DirectionalLightIntensity = 0.7f;
    stage->MainCameraPosition = {2, 3, -12};
    stage->MainCameraAngle = {-20, 0, 0};
    Frames(1);
    EXPECT_TRUE(w->Find("BtnPlay")->GetComponent<engine::Image>()->Enabled());
    EXPECT_TRUE(playButton->HasBinding(StageControllerScript::PLAY_BINDING));
    EXPECT_FLOAT_EQ(w->Find("Directional Light")->GetComponent<engine::Light>()->intensity, 0.7f);
    engine::Camera* cam = engine::Camera::Main(*w);
    EXPECT_EQ(stage->MainCamera.Get(), cam);
    EXPECT_EQ(cam->transform().Position(), (engine::Vec3{2, 3, -12}));
    // The angle must read back as -20, not as the equal turn of 340.
    EXPECT_EQ(cam->transform().EulerAngles(), (engine::Vec3{-20, 0, 0}));
}

struct TutorialCase {
    const char* name;
    int level;
    int tutorialFlg;
    bool hasTutorial;
    bool shown;
};

// Each later row changes one input of the first: the level, the flag or the presence of the
// object. Any one of these is enough to keep the finger hidden.
const TutorialCase kTutorialCases[] = {
    {"level 1, tutorial not done", 1, 0, true, true},
    {"level 2", 2, 0, true, false},
    {"tutorial done", 1, 1, true, false},
    {"stage without tutorial object", 1, 0, false, false},
};

class VehicleStageTutorial : public VehicleStage, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(VehicleStageTutorial, ShowsTheTutorialOnlyAtLevelOneBeforeItIsDone) {
    const TutorialCase& c = GetParam();
    GlobalDataScript::SetNowLevel(c.level);
    GlobalDataScript::SetTutorialFlg(c.tutorialFlg);
    engine::GameObject* tutorial = nullptr;
    StageControllerScript* stage = BuildStage({0, 0, 0}, 0, {}, [&](engine::GameObject& root) {
        if (c.hasTutorial) {
            tutorial = w->CreateObject("Tutorial", &root.transform());
        }
    });
    stage->MyTutorial = tutorial;
    Frames(1);
    // Not the stage's own "Tutorial" created above: this lower-case object is there in the case
    // without that one too, and it holds the finger image.
    engine::GameObject* hand = w->Find("tutorial");
    auto* finger = hand->transform().Find("finger")->gameObject().GetComponent<engine::Image>();
    if (tutorial != nullptr) {
        EXPECT_EQ(tutorial->ActiveSelf(), c.shown);
    }
    EXPECT_EQ(finger->Enabled(), c.shown);
    EXPECT_EQ(stage->GetMyTutorialHand(), c.shown ? hand : nullptr);
    // This getter gives the object even while it is hidden, whereas GetMyTutorialHand gives
    // nullptr then.
    EXPECT_EQ(stage->GetMyTutorial(), tutorial);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, VehicleStageTutorial, ::testing::ValuesIn(kTutorialCases),
                         test_support::CaseName());

struct DestinationsCase {
    const char* name;
    int houses;
    size_t names;
    const char* error; // nullptr: none
};

// The texts are compared whole with the logged lines. The first says that there are more
// destinations than the stage settings list, the second the reverse.
const DestinationsCase kDestinationsCases[] = {
    {"more houses than names", 2, 1, "Stage設定より目的地数の方が多い"},
    {"more names than houses", 1, 2, "Stage設定の方が目的地数より多い"},
    {"as many names as houses", 2, 2, nullptr},
};

class VehicleStageDestinations : public VehicleStage,
                                 public ::testing::WithParamInterface<DestinationsCase> {};

TEST_P(VehicleStageDestinations, ReportsAMismatchBetweenHousesAndDestinationNames) {
    const DestinationsCase& c = GetParam();
    std::vector<HouseSpec> houses;
    for (int i = 0; i < c.houses; ++i) {
        const float y = 3.0f + 3.0f * static_cast<float>(i);
        houses.push_back({"House" + std::to_string(i), {1, y, 0}, {0, y, 0}});
    }
    StageControllerScript* stage = BuildStage({0, 0, 0}, 0, houses);
    // Only the number of names matters here, so one value fills them all.
    stage->DestinationName.resize(c.names, StageControllerScript::E_DESTINATION_NAME::CLOTHES_STORE);
    // Several frames are run so that a report repeated per frame would show up as extra lines.
    Frames(3);
    // The count comes from the houses, not the names: 2 houses with 1 name still give 2.
    EXPECT_EQ(stage->DestinationsNum(), c.houses);
    if (c.error == nullptr) {
        EXPECT_TRUE(ErrorLines().empty());
    } else {
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.error}) << "once per stage";
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, VehicleStageDestinations, ::testing::ValuesIn(kDestinationsCases),
                         test_support::CaseName());

TEST_F(VehicleStage, AStageWithoutHousesClearsOnTheFirstPhysicsStepAfterPlayAndSendsClearOnce) {
    BuildStage({0, 0, 0}, 0, {});
    StartAndPlay();
    // StartAndPlay returns after the click but before the physics step that compares 0 arrivals
    // with 0 houses, so the mode is still PLAY.
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::SATRT);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    Frames(1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::CLEAR);
    // The mode keeps being written on every step: a screen that moved it on is overwritten...
    GlobalDataScript::SetGameMode(Mode::CLEAR_INST);
    Frames(1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::CLEAR);
    // ...but the analytics hear of the clear once.
    Frames(100);
    EXPECT_EQ(EventCount("Clear"), 1);
    // A size of 1 also rules out events other than "Clear", and the ASSERT guards the index below.
    ASSERT_EQ(analytics->Events().size(), 1u);
    EXPECT_EQ(analytics->Events()[0].status, engine::ProgressionStatus::Complete);
}

// A previous level left the count at 0; Play pressed in the input step of the new stage's very first
// frame must still find the houses counted, or 0 == 0 would clear the level at once.
TEST_F(VehicleStage, HousesAreCountedBeforeTheEarliestPlay) {
    StageControllerScript* stage = BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}}});
    ASSERT_EQ(StageControllerScript::ArrivalDestinationNum(), 0);
    PressPlayNextFrame();
    Frames(1); // starts, the click, then the first frame step counts the house
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::SATRT);
    EXPECT_EQ(stage->DestinationsNum(), 1);
    Frames(10);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    // The car has moved, so the mode is still PLAY because 0 arrivals differ from 1 house, not
    // because the engine stands still.
    EXPECT_GT(CarPos().y, 0.5f);
    EXPECT_EQ(EventCount("Clear"), 0);
}

// A result button writes NEXT in the input step; the game scene's frame step answers it in the same
// frame, and the old stage is gone before any further physics step could write CLEAR again.
TEST_F(VehicleStage, NextIsAnsweredBeforeTheOldEnginesNextPhysicsStep) {
    LoaderStandIn* loader = nullptr;
    w->Build([&] { loader = w->CreateObject("GameMain")->AddComponent<LoaderStandIn>(); });
    loader->load = [&] {
        w->Destroy(stageRoot);
        BuildStage({0, 0, 0}, 0, {{"Next1", {1, 3, 0}, {0, 3, 0}}});
    };
    BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}}});
    StartAndPlay();
    FramesUntil([&] { return GlobalDataScript::GameMode() == Mode::CLEAR; });
    Frames(5);
    ASSERT_EQ(GlobalDataScript::GameMode(), Mode::CLEAR);

    // NEXT is written from inside the frame's input step. Set between frames, it would be
    // overwritten with CLEAR by the old stage's physics step before the loader's Update could see
    // it, as happens to CLEAR_INST in the test of the stage without houses.
    w->Subsystem_<ClickInjector>().next = [] { GlobalDataScript::SetGameMode(Mode::NEXT); };
    Frames(1);
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    Frames(1); // the new stage starts and counts its house
    // The first stage ended with its one house reached. If that count were kept, 1 == 1 would
    // clear the new stage as soon as Play was pressed.
    EXPECT_EQ(StageControllerScript::ArrivalDestinationNum(), 0);
    Frames(20);
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
    // The first stage left the player started; the new one has to wait for its own Play.
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::NO_START);
    EXPECT_EQ(EventCount("Clear"), 1);

    // The new stage clears by itself and sends its own "Clear".
    PressPlayNextFrame();
    FramesUntil([&] { return GlobalDataScript::GameMode() == Mode::CLEAR; });
    Frames(5);
    // The events add up over the whole test: one from the first stage and one from this.
    EXPECT_EQ(EventCount("Clear"), 2);
}

TEST_F(VehicleStage, ThePlayHandlerOfADestroyedStageDoesNothing) {
    BuildStage({0, 0, 0}, 0, {});
    Frames(1);
    w->Destroy(stageRoot);
    Frames(1);
    // The button outlives the stage it was bound by, so a click can still arrive after stageRoot
    // is gone and must not start the player.
    playButton->Click();
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::NO_START);

    BuildStage({0, 0, 0}, 0, {{"House1", {1, 3, 0}, {0, 3, 0}}});
    Frames(1);
    playButton->Click();
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::SATRT);
    Frames(5);
    // The new stage has a house to reach, so PLAY holds; the old one had none, and CLEAR here
    // would mean that it still acted.
    EXPECT_EQ(GlobalDataScript::GameMode(), Mode::PLAY);
}

} // namespace
} // namespace vehicle_test
