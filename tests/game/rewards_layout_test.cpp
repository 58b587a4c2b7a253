// The reward scenes' layout: every control a finger uses is at least 120 x 120 design units and lies
// clear of the notch (top 80) and the home bar (bottom 120), in every state the scene shows it.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/rewards/DebugPanelSetting.h"
#include "rewards_fixture.h"
#include "tests/support/CaseNames.h"

namespace rewards_test {
namespace {

// Measures the touch controls of the three reward scenes in canvas units and checks their size and
// their distance from the screen edges. The parameterised test turns the debug panel on, boots one
// scene and passes its name to CheckControls, which walks all objects of the world, hidden ones
// too. TearDown turns the panel off again.
class RewardsLayout : public RewardsWorld {
protected:
    void TearDown() override {
        // The switch belongs to the class and not to this world, so left on it would reach tests
        // that run later.
        Travane::DebugPanelSetting::SetEnabled(false);
        RewardsWorld::TearDown();
    }

    // Checks every control of the scene, shown or hidden (each is shown in some state).
    void CheckControls(const std::string& scene) {
        engine::GameObject* canvas = Obj("Canvas");
        ASSERT_NE(canvas, nullptr) << scene;
        int checked = 0;
        for (engine::GameObject* o : world_->AllObjects()) {
            // Any one of the four input components makes an object a control; plain images and
            // texts are passed over.
            const bool control = o->GetComponent<engine::EventTrigger>() != nullptr ||
                                 o->GetComponent<engine::Button>() != nullptr ||
                                 o->GetComponent<engine::Toggle>() != nullptr ||
                                 o->GetComponent<engine::InputField>() != nullptr;
            auto* rect = o->GetComponent<engine::RectTransform>();
            if (!control || rect == nullptr || o->IsDestroyed()) {
                continue;
            }
            engine::Vec2 corners[4];
            rect->ScreenCorners(corners);
            // Corners 0 and 2 lie opposite each other, lower left and upper right. Converted to
            // canvas space, they can be compared in design units whatever the screen size.
            const engine::Vec2 lo = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), corners[0]);
            const engine::Vec2 hi = engine::Canvas::ScreenPointToLocalPoint(canvas->transform(), corners[2]);
            EXPECT_GE(hi.x - lo.x, 119.9f) << scene << ": " << o->Name() << " too narrow";
            EXPECT_GE(hi.y - lo.y, 119.9f) << scene << ": " << o->Name() << " too low";
            // The canvas origin is the centre of a 1080 x 1920 area, so the top limit is 960 - 80
            // = 880 and the bottom limit -960 + 120 = -840. The small margins absorb rounding in
            // the conversion.
            EXPECT_LE(hi.y, 960.0f - 80.0f + 0.01f) << scene << ": " << o->Name() << " reaches the notch";
            EXPECT_GE(lo.y, -960.0f + 120.0f - 0.01f)
                << scene << ": " << o->Name() << " reaches the home bar";
            EXPECT_GE(lo.x, -540.01f) << scene << ": " << o->Name();
            EXPECT_LE(hi.x, 540.01f) << scene << ": " << o->Name();
            ++checked;
        }
        // Without this a scene in which no control was found would pass.
        EXPECT_GT(checked, 1) << scene;
    }
};

class RewardsLayoutScene : public RewardsLayout, public ::testing::WithParamInterface<const char*> {};

TEST_P(RewardsLayoutScene, ControlsAreLargeEnoughAndClearOfTheScreenEdges) {
    Travane::DebugPanelSetting::SetEnabled(true);
    Boot(GetParam());
    Frame();
    CheckControls(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenes, RewardsLayoutScene,
                         ::testing::Values(GD::SCENE_PROGRESS_RESULT, GD::SCENE_STAR_ROULETTE,
                                           GD::SCENE_ITEM_COLLECTION),
                         test_support::CaseName());

} // namespace
} // namespace rewards_test
