// Tap and swipe input on the tiles, driven through the pointer in the frame loop: the tap cycle, the
// popup, the long-press threshold, the swipe axis rule, the selector's highlight and the game mode.
#include <cmath>

#include "game/ui/BoardArea.h"
#include "tests/game/puzzle_fixture.h"
#include "tests/support/CaseNames.h"

namespace puzzle_test {
namespace {

using Mode = Travane::GlobalDataScript::E_GAME_MODE;
// Both names serve twice, as the root names of the templates in SetUp() and as the keys given to
// LiveCount(), so the two uses must stay the same.
constexpr const char* kSelector = "Selector";
constexpr const char* kPopup = "Popup";

// Builds one node of a UI template: an object on the UI layer with a RectTransform of the given
// size, plus an Image on request. A null parent makes it a root.
GameObject* UiChild(engine::World& w, GameObject* parent, const std::string& name, Vec2 size, bool image) {
    GameObject* o = w.CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
    o->SetLayer(engine::Layer::UI);
    o->AddComponent<engine::RectTransform>()->size = size;
    if (image) {
        o->AddComponent<engine::Image>();
    }
    return o;
}

class PuzzleArrow : public PuzzleFixture {
protected:
    // Not owned here: the component lives on an object in the world, so this pointer must not be
    // used once that object is destroyed.
    ArrowControllerScript* arrows = nullptr;

    void SetUp() override {
        PuzzleFixture::SetUp();
        w->RegisterTemplate("Test/Selector", [](engine::World& world) {
            GameObject* root = UiChild(world, nullptr, kSelector, {500, 500}, false);
            GameObject* current = UiChild(world, root, "Current", {100, 100}, false);
            UiChild(world, current, "Image", {100, 100}, true);
            // The order matters. "Current" is child 0 and these follow as children 1 to 4, so the
            // arrow for direction d is child d + 1; left (2), for example, is child 3.
            for (const char* name : {"Up", "Down", "Left", "Right"}) {
                GameObject* arrow = UiChild(world, root, name, {100, 100}, true);
                UiChild(world, arrow, "Image", {100, 100}, true);
            }
            return root;
        });
        w->RegisterTemplate("Test/Popup", [](engine::World& world) {
            GameObject* root = UiChild(world, nullptr, kPopup, {200, 200}, false);
            GameObject* arrow = UiChild(world, root, "Arrow", {100, 100}, false);
            UiChild(world, arrow, "Image", {100, 100}, true);
            return root;
        });
        GameObject* holder = w->CreateObject("ArrowController");
        arrows = holder->AddComponent<ArrowControllerScript>();
        arrows->RoadMat = RoadMats();
        // Five sprites: one for "none" at index 0 and one for each of the four directions after
        // it.
        for (int i = 0; i < 5; ++i) {
            arrows->RoadSprite[static_cast<size_t>(i)] =
                engine::Sprites::Register("Test/Arrow" + std::to_string(i));
        }
        // The lookups need both templates registered, so they come after the RegisterTemplate()
        // calls.
        arrows->LongPressArrowDirection = w->FindTemplate("Test/Selector");
        arrows->TapArrowDirection = w->FindTemplate("Test/Popup");
    }

    // The result is null while no selector exists, and the tests rely on that to see when it
    // appears and goes. Popup() works the same way.
    GameObject* Selector() const { return arrows->TempLongPressArrowDirection.Get(); }
    GameObject* Popup() const { return arrows->TempTapArrowDirection.Get(); }

    // Neither Child() nor ImageOf() checks for a missing node, so callers first assert that the
    // popup or selector exists.
    static GameObject* Child(GameObject* o, int i) { return &o->transform().GetChild(i)->gameObject(); }
    static GameObject* ImageOf(GameObject* o) { return &o->transform().Find("Image")->gameObject(); }
    static Vec2 SizeOf(GameObject* o) { return o->GetComponent<engine::RectTransform>()->size; }

    // Press on `at`, hold without moving for `holdFrames` frames of `dt`.
    void Hold(Vec2 at, int holdFrames, float dt = 0.04f) {
        Down(at);
        // The press frame does not count towards the hold, so the held time is holdFrames * dt: 5
        // frames of 0.04 s give 0.2 s, past the 0.15 s limit, while 3 frames would give 0.12 s and
        // still be a tap.
        for (int i = 0; i < holdFrames; ++i) {
            Move(at, dt);
        }
    }
    // A long press followed by one move and a release at the moved point. A zero `d` gives a long
    // press that never moves.
    void Swipe(Vec2 at, Vec2 d) {
        Hold(at, 5);
        Move(at + d);
        Up(at + d);
    }
    // Counts the line logged for a tap, matching both level and exact text. The number grows with
    // each tap, so tests compare it with the running total of taps.
    int TapLogLines() const {
        int n = 0;
        for (const engine::LogLine& line : engine::log::Lines()) {
            n += line.level == engine::LogLevel::Debug && line.text == "タップでチェンジ" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(PuzzleArrow, TapsCycleTheControllersDirectionAcrossTiles) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    RoadScript* b = AddTile("B", {2, 0, 0}, true);
    Frames(1);
    EXPECT_EQ(arrows->Direction, -1);
    struct Step {
        RoadScript* tile;
        int expected;
    };
    // The cycle belongs to the controller, not to the tile: B's first tap gives 1 because A's tap
    // already used 0. The fifth tap wraps from 3 back to 0.
    const Step steps[] = {{a, 0}, {b, 1}, {a, 2}, {b, 3}, {a, 0}};
    int taps = 0;
    for (const Step& s : steps) {
        Tap(ScreenOf(s.tile->transform().Position()));
        ++taps;
        SCOPED_TRACE(taps);
        EXPECT_EQ(arrows->Direction, s.expected);
        EXPECT_EQ(s.tile->Direction(), s.expected);
        EXPECT_TRUE(s.tile->IsPieceFlg());
        EXPECT_EQ(PlaneMaterial(s.tile), arrows->RoadMat[static_cast<size_t>(s.expected + 1)]);
        EXPECT_EQ(s.tile->PieceScript(), nullptr); // no piece button is recorded
        EXPECT_EQ(s.tile->IdentificationName(), "");
        EXPECT_EQ(TapLogLines(), taps);
        EXPECT_EQ(arrows->RoadObject.Get(), nullptr);
        EXPECT_FALSE(arrows->BeRay);
    }
    // Each tile keeps the last value written to it: A went from 0 to 2 to 0, B from 1 to 3, and
    // tapping one did not alter the other.
    EXPECT_EQ(a->Direction(), 0);
    EXPECT_EQ(b->Direction(), 3);
}

TEST_F(PuzzleArrow, TapDirectionChangeWrapsFromThreeOrMore) {
    Frames(1);
    // The negative cases pin a plain increment below 3. A modulo would fail the last one, since
    // (-5 + 1) % 4 is 0 in C++ and not -4.
    const int cases[][2] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}, {-5, -4}};
    for (const auto& c : cases) {
        arrows->Direction = c[0];
        arrows->TapDirectionChange();
        EXPECT_EQ(arrows->Direction, c[1]) << c[0];
    }
}

TEST_F(PuzzleArrow, TapShowsAPopupJustAboveTheTileForOneSecondAndASecondTapReplacesIt) {
    AddTile("A", {0, 0, 0}, true);
    Frames(1);
    const Vec2 at = ScreenOf({0, 0, 0});
    Tap(at);
    GameObject* first = Popup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().Parent(), &canvas->transform());
    const Vec2 expected = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), at);
    EXPECT_FLOAT_EQ(first->transform().LocalPosition().x, expected.x);
    // Its lower edge clears the tile's upper edge by the gap; its top stays under the HUD.
    const float tileHalf = ScreenOf({0.5f, 0, 0}).x - at.x;
    // The local position is taken as the popup's centre, so half the height below it is the lower
    // edge.
    const float bottom = first->transform().LocalPosition().y - SizeOf(first).y * 0.5f;
    EXPECT_NEAR(bottom, expected.y + tileHalf + ArrowControllerScript::POPUP_GAP, 0.01f);
    EXPECT_LE(first->transform().LocalPosition().y + SizeOf(first).y * 0.5f, Travane::board_area::kTop);
    EXPECT_EQ(ImageOf(Child(first, 0))->GetComponent<engine::Image>()->sprite, arrows->RoadSprite[1]);
    // The arrow and its nested image are both enlarged from the template's 100 to 150; resizing
    // only one of them would fail here.
    EXPECT_EQ(SizeOf(Child(first, 0)), (Vec2{150, 150}));
    EXPECT_EQ(SizeOf(ImageOf(Child(first, 0))), (Vec2{150, 150}));

    Frames(20); // 0.4 s
    Tap(at);
    // The first popup still had about 0.6 s to live, so a count of 1 shows that the second tap
    // removed it rather than its timer.
    EXPECT_EQ(LiveCount(kPopup), 1);
    GameObject* second = Popup();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(ImageOf(Child(second, 0))->GetComponent<engine::Image>()->sprite, arrows->RoadSprite[2]);
    // This is 1.3 s after the first tap, so a popup still alive here proves that the second tap
    // started a fresh second. Ten more frames bring it to 1.1 s, past the limit.
    Frames(45); // 0.9 s after the second tap
    EXPECT_EQ(LiveCount(kPopup), 1);
    Frames(10);
    EXPECT_EQ(LiveCount(kPopup), 0);
    EXPECT_EQ(Popup(), nullptr);
}

// Held exactly 0.15 s in total is still a tap; the long press begins in the first frame in which the
// summed hold time exceeds 0.15 s. The press frame itself does not count.
TEST_F(PuzzleArrow, LongPressStartsOnlyBeyondPointOneFiveSeconds) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    Frames(1);
    const Vec2 at = ScreenOf({0, 0, 0});
    Down(at, 0.04f);
    EXPECT_EQ(arrows->LongPressTime, 0.0f);
    // Steps of 0.03125 s are exact in binary, so four sum to exactly 0.125. Adding 0.025 then
    // lands on the limit itself, which lets the next check use exact equality instead of a
    // tolerance.
    for (int i = 0; i < 4; ++i) {
        Move(at, 0.03125f);
    }
    Move(at, 0.025f);
    ASSERT_EQ(arrows->LongPressTime, ArrowControllerScript::LONG_PRESS_LIMIT_TIME);
    EXPECT_FALSE(arrows->IsLongPressFlg);
    EXPECT_EQ(Selector(), nullptr);
    Up(at);
    EXPECT_EQ(a->Direction(), 0); // a tap
    EXPECT_EQ(arrows->LongPressTime, 0.0f);
    EXPECT_NE(Popup(), nullptr);

    // The second press starts again from zero. Four steps reach 0.125 s, still short of the limit,
    // and the fifth crosses it.
    Down(at);
    for (int i = 0; i < 4; ++i) {
        Move(at, 0.03125f);
    }
    EXPECT_EQ(Selector(), nullptr);
    Move(at, 0.03125f); // 0.15625 s
    EXPECT_TRUE(arrows->IsLongPressFlg);
    ASSERT_NE(Selector(), nullptr);
    EXPECT_EQ(Popup(), nullptr) << "the selector replaces the popup";
    // Child 0 shows the controller's current direction.
    EXPECT_EQ(ImageOf(Child(Selector(), 0))->GetComponent<engine::Image>()->sprite, arrows->RoadSprite[1]);
}

// At the frame rates devices and the sim run at, a hold of the most whole frames that fit in 0.15 s
// is a tap and one frame more is a long press, although the frames' float durations do not add up
// to exact multiples (18 frames of 1/120 s sum to 0.15000002).
TEST_F(PuzzleArrow, TapThresholdHoldsAtRealFrameRates) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    Frames(1);
    const Vec2 at = ScreenOf({0, 0, 0});
    for (int fps : {30, 60, 120, 144}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        const float dt = static_cast<float>(1.0 / fps);
        // Gives 4 frames at 30 fps, 9 at 60, 18 at 120 and 21 at 144. The small addend keeps a
        // product that falls a hair below a whole number from being floored one too low.
        const int fit = static_cast<int>(std::floor(0.15 * fps + 1e-9)); // frames within 0.15 s
        for (int held : {fit, fit + 1}) {
            SCOPED_TRACE(testing::Message() << held << " frames held");
            // The tap moves the direction on by one and the still long press after it leaves it
            // alone, so the four rates see -1, 0, 1 and 2 here before their taps.
            const int before = arrows->Direction;
            Down(at, dt);
            for (int i = 0; i < held; ++i) {
                Move(at, dt);
            }
            EXPECT_EQ(arrows->IsLongPressFlg, held > fit);
            EXPECT_EQ(Selector() != nullptr, held > fit);
            Up(at, dt);
            if (held == fit) {
                EXPECT_EQ(arrows->Direction, (before + 1) % ArrowControllerScript::DIRECTION_NUM);
                EXPECT_EQ(a->Direction(), arrows->Direction) << "a tap puts the next direction on";
            }
            // At the default 0.02 s a frame this is 1.2 s, longer than the popup's one second, so
            // each round starts with neither object on screen.
            Frames(60); // the popup and the selector go
        }
    }
}

// A movement `d` in screen units from the press point, with y pointing up, and the direction it
// must choose.
struct SwipeCase {
    Vec2 d;
    int chosen;
};

// Equal lengths go to the vertical axis, so (30, -30) is down, while one unit more in x makes (31,
// -30) right. Single-unit moves are included to show that no minimum distance applies.
const SwipeCase kSwipeCases[] = {
    {{30, -30}, 1}, {{31, -30}, 3}, {{-31, 30}, 2}, {{-30, 30}, 0}, {{0, 12}, 0},
    {{0, -1}, 1},   {{1, 0}, 3},    {{-1, 0}, 2},   {{40, 41}, 0},  {{-41, -40}, 2},
};

class PuzzleArrowSwipe : public PuzzleArrow, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PuzzleArrowSwipe, ChoosesByTheDominantAxisAndDiagonalsCountAsVertical) {
    const SwipeCase& c = GetParam();
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    Frames(1);
    const Vec2 at = ScreenOf({0, 0, 0});
    Hold(at, 5);
    ASSERT_NE(Selector(), nullptr);
    Move(at + c.d);
    EXPECT_EQ(arrows->Direction, c.chosen);
    // The highlight follows the finger before the release writes the tile.
    EXPECT_EQ(a->Direction(), -1);
    // Checks all four arrows, not just the chosen one, so a highlight left on a second arrow would
    // fail.
    for (int dir = 0; dir < 4; ++dir) {
        GameObject* arrow = Child(Selector(), dir + 1);
        const bool chosen = dir == c.chosen;
        const Vec2 size = chosen ? Vec2{150, 150} : Vec2{100, 100};
        EXPECT_EQ(SizeOf(arrow), size) << dir;
        EXPECT_EQ(SizeOf(ImageOf(arrow)), size) << dir;
        EXPECT_EQ(arrow->GetComponent<engine::Image>()->color,
                  chosen ? arrows->ExpansionColor : arrows->FirstColor)
            << dir;
    }
    Up(at + c.d);
    EXPECT_EQ(a->Direction(), c.chosen);
    EXPECT_TRUE(a->IsPieceFlg());
    EXPECT_EQ(PlaneMaterial(a), arrows->RoadMat[static_cast<size_t>(c.chosen + 1)]);
    EXPECT_EQ(Selector(), nullptr);
    EXPECT_FALSE(arrows->IsLongPressFlg);
    EXPECT_EQ(arrows->LongPressTime, 0.0f);
    // A release after a long press must not also count as a tap, which would log this line.
    EXPECT_EQ(TapLogLines(), 0);
}

// A swipe of (31, -30): "Right31Down30".
INSTANTIATE_TEST_SUITE_P(Swipes, PuzzleArrowSwipe, ::testing::ValuesIn(kSwipeCases),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) {
                             const Vec2 d = info.param.d;
                             // The sign becomes the word and the digits come from the absolute
                             // value, because test names cannot hold a minus sign. Zero takes the
                             // positive word, so (0, 12) becomes "Right0Up12".
                             auto part = [](float v, const char* plus, const char* minus) {
                                 return std::string(v < 0 ? minus : plus) + " " +
                                        std::to_string(static_cast<int>(std::fabs(v)));
                             };
                             return test_support::TestName(part(d.x, "right", "left") + " " +
                                                           part(d.y, "up", "down"));
                         });

TEST_F(PuzzleArrow, LongPressWithoutMovementKeepsTheCurrentDirection) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    RoadScript* b = AddTile("B", {2, 0, 0}, true);
    Frames(1);
    // No tap yet: the tile gets no piece, no direction and the material for "none".
    Swipe(ScreenOf({0, 0, 0}), {0, 0});
    EXPECT_FALSE(a->IsPieceFlg());
    EXPECT_EQ(a->Direction(), -1);
    EXPECT_EQ(PlaneMaterial(a), arrows->RoadMat[0]);
    // After one tap the controller holds UP, which a still long press writes.
    Tap(ScreenOf({2, 0, 0}));
    Swipe(ScreenOf({0, 0, 0}), {0, 0});
    EXPECT_TRUE(a->IsPieceFlg());
    EXPECT_EQ(a->Direction(), 0);
    EXPECT_EQ(b->Direction(), 0);
}

// The tile is fixed at the press. The pointer passes to B and is released there, yet A gets the
// direction, which is right (3) because the movement is along +x.
TEST_F(PuzzleArrow, MovingOffTheTileStillAppliesToThePressedTile) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    RoadScript* b = AddTile("B", {2, 0, 0}, true);
    Frames(1);
    const Vec2 at = ScreenOf({0, 0, 0});
    const Vec2 overB = ScreenOf({2, 0, 0});
    Hold(at, 5);
    Move(at + (overB - at) * 0.5f);
    Move(overB);
    Up(overB);
    EXPECT_EQ(a->Direction(), 3);
    EXPECT_TRUE(a->IsPieceFlg());
    EXPECT_FALSE(b->IsPieceFlg());
    EXPECT_EQ(b->Direction(), -1);
}

TEST_F(PuzzleArrow, PressesOffPieceTilesLeaveTheControllerIdle) {
    RoadScript* plain = AddTile("Plain", {2, 0, 0}, false, 1);
    Frames(1);
    // Two kinds of miss: a tile that does not accept pieces, and a spot where no tile stands.
    for (Vec3 at : {Vec3{2, 0, 0}, Vec3{0, 3, 0}}) {
        // Eight frames of 0.04 s are 0.32 s, well past the limit, so the missing selector is due
        // to what was pressed and not to a short hold.
        Hold(ScreenOf(at), 8);
        EXPECT_FALSE(arrows->BeRay);
        EXPECT_EQ(Selector(), nullptr);
        EXPECT_EQ(arrows->LongPressTime, 0.0f);
        Up(ScreenOf(at));
        EXPECT_EQ(Popup(), nullptr);
        EXPECT_EQ(arrows->Direction, -1);
    }
    // The tile keeps the direction it was created with.
    EXPECT_EQ(plain->Direction(), 1);
    EXPECT_FALSE(plain->IsPieceFlg());
}

// Outside PLAY the selector and popup go and the pointer is ignored, until the mode is PLAY again.
TEST_F(PuzzleArrow, GameModeOtherThanPlayBlocksInputAndRemovesTheSelector) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    RoadScript* b = AddTile("B", {2, 0, 0}, true);
    Frames(1);
    Travane::GlobalDataScript::SetGameMode(Mode::FAILED);
    Tap(ScreenOf({2, 0, 0}));
    EXPECT_EQ(b->Direction(), -1);
    EXPECT_EQ(Popup(), nullptr);
    Travane::GlobalDataScript::SetGameMode(Mode::PLAY);
    Tap(ScreenOf({2, 0, 0}));
    // The result is 0 and not 1, so the tap ignored in FAILED did not advance the cycle either.
    EXPECT_EQ(b->Direction(), 0);
    ASSERT_NE(Popup(), nullptr);

    Hold(ScreenOf({0, 0, 0}), 5);
    ASSERT_NE(Selector(), nullptr);
    // The mode changes while the finger is still down, so the selector has to go without waiting
    // for a release.
    Travane::GlobalDataScript::SetGameMode(Mode::CLEAR);
    Frames(1);
    EXPECT_EQ(Selector(), nullptr);
    EXPECT_EQ(LiveCount(kSelector), 0);
    EXPECT_EQ(LiveCount(kPopup), 0);
    // Ends the press begun in PLAY. The release must not write to A, and the tap after it must
    // leave B and the controller at 0.
    Up(ScreenOf({0, 0, 0}));
    Tap(ScreenOf({2, 0, 0}));
    EXPECT_EQ(a->Direction(), -1);
    EXPECT_FALSE(a->IsPieceFlg());
    EXPECT_EQ(b->Direction(), 0);
    EXPECT_EQ(arrows->Direction, 0);
    EXPECT_EQ(LiveCount(kPopup), 0);
}

TEST_F(PuzzleArrow, InputWorksWhileTheEngineRuns) {
    RoadScript* a = AddTile("A", {0, 0, 0}, true);
    Frames(1);
    // The other tests here never call Run(), so this one covers the same tap with the engine
    // running.
    Run();
    Tap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(a->Direction(), 0);
    EXPECT_TRUE(a->IsPieceFlg());
}

TEST_F(PuzzleArrow, DestroyingTheControllerRemovesItsSelectorAndPopup) {
    AddTile("A", {0, 0, 0}, true);
    AddTile("B", {2, 0, 0}, true);
    Frames(1);
    Tap(ScreenOf({2, 0, 0}));
    Frames(5);
    Hold(ScreenOf({0, 0, 0}), 5);
    ASSERT_NE(Selector(), nullptr);
    // A popup can only coexist with a selector if it appeared after the selector, so make one.
    arrows->RoadObject = w->Find("B");
    // Called directly because the pointer is still held on A. RoadObject is set to B beforehand to
    // give the popup a tile.
    arrows->InstantiateTapArrowDirection();
    ASSERT_EQ(LiveCount(kPopup), 1);
    w->Destroy(&arrows->gameObject());
    // The counts are read after a frame has passed, once the destruction has been carried out.
    Frames(1);
    EXPECT_EQ(LiveCount(kSelector), 0);
    EXPECT_EQ(LiveCount(kPopup), 0);
}

} // namespace
} // namespace puzzle_test
