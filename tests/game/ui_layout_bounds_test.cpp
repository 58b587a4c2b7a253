// What the player sees does not overlap: every stage's board, houses and bubbles (with either text)
// project inside the board area, clear of the HUD and the buttons under the board, in both languages;
// each roulette prize and count lies inside its slice of the wheel, and "START!" clear of the wheel.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "game/Catalogue.h"
#include "game/Game.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/SpeechBubbleFitScript.h"
#include "tests/game/game_scene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using GD = Travane::GlobalDataScript;

// An axis-aligned box grown point by point. It starts inside out, so the first Add sets both
// corners, and a box without points overlaps nothing.
struct Box {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    void Add(Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The comparisons are strict, so boxes that only share an edge do not overlap: for (0, 0)-(10,
    // 10) and (10, 0)-(20, 10) the test 10 < 10 fails.
    bool Overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// Lets the expectations below print a box's corners when they fail.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
}

class UiLayoutBounds : public game_test::GameTest {
protected:
    // The rectangle of a canvas object in screen units.
    static Box RectOf(const engine::GameObject& o) {
        Box b;
        Vec2 corners[4];
        o.GetComponent<engine::RectTransform>()->ScreenCorners(corners);
        // Taking the least and greatest of all four corners works in any corner order, and for a
        // turned rectangle gives the upright box around it.
        for (const Vec2& c : corners) {
            b.Add(c);
        }
        return b;
    }

    // The screen box of a mesh: its quad or plane, or the box a model stands in (up toward the camera).
    static Box Projected(const engine::Camera& camera, const engine::GameObject& o,
                         const engine::MeshRenderer& mesh, float sway) {
        Box b;
        const Vec3 size = mesh.mesh.size;
        // Only a model has depth here; for a quad or plane both dz values are 0 and the same
        // points are simply added twice.
        const bool model = mesh.mesh.kind == engine::MeshKind::Model;
        for (float dx : {-0.5f, 0.5f}) {
            for (float dy : {-0.5f, 0.5f}) {
                for (float dz : {0.0f, model ? -1.0f : 0.0f}) {
                    // Each corner is taken at both ends of the sway, so the box covers the whole
                    // movement; a sway of 0 repeats the same point.
                    for (float s : {-sway, sway}) {
                        const Vec3 local{dx * size.x, dy * size.y, dz * size.z};
                        Vec3 world = o.transform().TransformPoint(local);
                        // The sway is added after the transform, so it is a distance in world
                        // units whatever the object's scale or rotation.
                        world.y += s;
                        const Vec3 p = camera.WorldToScreenPoint(world);
                        b.Add({p.x, p.y});
                    }
                }
            }
        }
        return b;
    }

    void StartStage(int stage) { game_scene::StartStage(*world_, stage); }

    // Every shown mesh of the stage against every shown HUD and button rectangle.
    void CheckStage(int stage, const char* language) {
        // The stage and language are attached to each failure below, since the same checks run
        // twice per test with different bubble text.
        SCOPED_TRACE(std::string("stage ") + std::to_string(stage) + " " + language);
        engine::Camera* camera = engine::Camera::Main(*world_);
        ASSERT_NE(camera, nullptr);
        std::vector<std::pair<std::string, Box>> hud;
        for (const char* name : {"UIStar", "TxtLevelCaption", "UILevel", "ImgCoinIcon", "UICoin",
                                 "PresentBox", "BtnSkins", "BtnSkip", "BtnVibe", "BtnRewardCoin",
                                 "ImgArrow_0", "ImgArrow_1", "ImgArrow_2", "ImgArrow_3", "BtnPlay"}) {
            engine::GameObject* o = Obj(name);
            const auto* image = o != nullptr ? o->GetComponent<engine::Image>() : nullptr;
            // A missing, inactive or disabled object takes no room on screen and is passed over.
            // An object without an Image, such as a text label, counts as soon as it is active.
            if (o != nullptr && o->ActiveInHierarchy() && (image == nullptr || image->Enabled())) {
                hud.emplace_back(name, RectOf(*o));
            }
        }
        // Names that are not found are skipped silently, so this minimum keeps the overlap checks
        // from passing against an almost empty list.
        ASSERT_GE(hud.size(), 7u);
        int meshes = 0;
        for (engine::GameObject* o : world_->AllObjects()) {
            auto* mesh = o->GetComponent<engine::MeshRenderer>();
            // Only live, shown meshes under a root whose name begins with "Stage" are checked;
            // rfind with position 0 matches at the start of the name only. The ground is left out.
            if (o->IsDestroyed() || !o->ActiveInHierarchy() || mesh == nullptr || o->Name() == "Ground" ||
                o->transform().Root().gameObject().Name().rfind("Stage", 0) != 0) {
                continue;
            }
            const bool bubble = o->Name() == "SpeechBubble";
            // Bubbles are checked with 0.15 world units of room up and down, other meshes where
            // they stand.
            const Box box = Projected(*camera, *o, *mesh, bubble ? 0.15f : 0.0f);
            ++meshes;
            // Only the left and right screen edges are tested directly; upward and downward the
            // stage is limited by the HUD and button rectangles.
            EXPECT_GE(box.lo.x, 0.0f) << o->Name() << " " << box;
            EXPECT_LE(box.hi.x, engine::Canvas::kDesignWidth) << o->Name() << " " << box;
            for (const auto& [name, rect] : hud) {
                EXPECT_FALSE(box.Overlaps(rect))
                    << o->Name() << " " << box << " under " << name << " " << rect;
            }
        }
        // Guards against a pass in which the filter above let almost nothing through.
        EXPECT_GT(meshes, 5);
    }
};

// The name is an owned string because it is put together at run time in Stages().
struct StageCase {
    std::string name;
    int stage;
};

// Every stage the resource root holds.
std::vector<StageCase> Stages() {
    // The test framework asks for this list while it registers the tests, before any fixture
    // exists, so the stage count must be available without a world. Stages count from 1 to
    // StageCount() inclusive.
    std::vector<StageCase> stages;
    for (int stage = 1; stage <= Travane::catalogue::StageCount(); ++stage) {
        stages.push_back({"stage " + std::to_string(stage), stage});
    }
    return stages;
}

class UiLayoutBoundsStage
    : public UiLayoutBounds,
      public ::testing::WithParamInterface<std::tuple<test_support::LanguageCase, StageCase>> {};

TEST_P(UiLayoutBoundsStage, TheStageAndItsBubblesLieBetweenTheHudAndTheButtons) {
    const auto& [language, stage] = GetParam();
    engine::System::SetLanguageOverride(language.language);
    StartStage(stage.stage);
    // First pass, with the text the bubbles have when the stage starts.
    CheckStage(stage.stage, language.name);
    // Once a fire is out its bubble says thanks in two lines; the bubble grows with it.
    for (engine::GameObject* o : world_->AllObjects()) {
        if (o->Name() == Travane::SpeechBubbleFitScript::TEXT_CHILD && !o->IsDestroyed()) {
            auto* text = o->GetComponent<engine::TextMesh>();
            text->text = "Thank\nyou";
            text->fontSize = 40;
        }
    }
    // The bubble is fitted to its text in the frame loop, so a frame has to run before the boxes
    // are measured again.
    Frame();
    CheckStage(stage.stage, language.name);
}

INSTANTIATE_TEST_SUITE_P(Stages, UiLayoutBoundsStage,
                         ::testing::Combine(::testing::ValuesIn(test_support::kLanguages),
                                            ::testing::ValuesIn(Stages())),
                         test_support::CaseName());

TEST_F(UiLayoutBounds, RoulettePrizesStayInTheirSlicesAndStartClearOfTheWheel) {
    // Three stars is the count that sends a player to the roulette, so the scene starts in the
    // state it is normally entered with.
    GD::SetStarCount(3);
    content::Install(*world_);
    world_->StartScene(GD::SCENE_STAR_ROULETTE);
    Frames(3);
    engine::GameObject* wheel = Obj("ImgRoulette");
    ASSERT_NE(wheel, nullptr);
    const Box wheelBox = RectOf(*wheel);
    // Centre and radius come from the upright box around the wheel, and the slot angles below are
    // fixed, so all of this holds only while the wheel has not been turned.
    const Vec2 centre{(wheelBox.lo.x + wheelBox.hi.x) * 0.5f, (wheelBox.lo.y + wheelBox.hi.y) * 0.5f};
    const float radius = (wheelBox.hi.x - wheelBox.lo.x) * 0.5f;
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < GD::ROULETTE_NUM; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* slot = Obj("RouletteItem" + std::to_string(i));
        ASSERT_NE(slot, nullptr);
        // Slots are 60 degrees apart, so slot 2 is centred at 120 degrees.
        const float slotAngle = 60.0f * static_cast<float>(i) * kPi / 180.0f; // 0 up, counter-clockwise
        for (const char* part : {"TxtNum", "ImgItem"}) {
            engine::Transform* child = slot->transform().Find(part);
            ASSERT_NE(child, nullptr);
            Vec2 corners[4];
            child->gameObject().GetComponent<engine::RectTransform>()->ScreenCorners(corners);
            // Testing the corners is enough: the disc and a 60 degree slice are both convex, so a
            // rectangle with its corners inside lies inside altogether.
            for (const Vec2& c : corners) {
                const Vec2 d{c.x - centre.x, c.y - centre.y};
                const float r = std::sqrt(d.x * d.x + d.y * d.y);
                // The rim takes the outer tenth of the wheel; the slice spans 30 degrees each side.
                EXPECT_LT(r, radius * 0.9f) << part << " reaches the rim";
                // With -x first and y second, atan2 gives 0 straight up and grows
                // counter-clockwise, like slotAngle: a point directly left of the centre gives 90
                // degrees.
                float off = std::atan2(-d.x, d.y) - slotAngle;
                // Brings the difference into the half turn either side of zero. For slot 5 at 300
                // degrees, a corner at -55 gives -355, which becomes 5.
                off = std::remainder(off, 2.0f * kPi);
                EXPECT_LT(std::fabs(off), 30.0f * kPi / 180.0f) << part << " crosses into the next slot";
            }
        }
    }
    engine::GameObject* start = Obj("TxtRouletteStart");
    ASSERT_NE(start, nullptr);
    // The wheel's square box is used rather than its circle, so the text must stay out of the
    // corners too.
    EXPECT_FALSE(RectOf(*start).Overlaps(wheelBox)) << RectOf(*start) << " over the wheel " << wheelBox;
    for (const char* button : {"ImgStopBtn", "ImgOnemoreBtn"}) {
        EXPECT_FALSE(RectOf(*start).Overlaps(RectOf(*Obj(button)))) << button;
    }
}

} // namespace
