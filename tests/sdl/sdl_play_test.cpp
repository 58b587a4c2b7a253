// Stage 1 played through the window's event pump with the mouse only: drag the piece, press Play,
// and the stage is cleared.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/state/GlobalDataScript.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"

using namespace engine;
using Ev = sdl::SdlApp::TestEvent;

namespace {

// Runs the real game host behind the app's event pump. Input goes in only as window events through
// Mouse, and the positions to click are looked up in the running scene instead of being written
// down as numbers.
class SdlPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        sdl::SdlApp::Options o;
        o.width = 540;
        o.height = 960;
        o.offscreen = true;
        o.vsync = false;
        o.audio = false;
        std::string error;
        ASSERT_TRUE(app_.Open(o, error)) << error;
        // The data folder has to be set before Boot. It is a temporary one, so the stage starts
        // without an earlier save.
        host_.Options().dataDir = dir_;
        ASSERT_TRUE(host_.Boot(error)) << error;
    }
    void TearDown() override {
        host_.Shutdown();
        firelane::GameHost::ResetProcess();
        app_.Close();
    }
    // One frame as `firelane play` runs it.
    void Frame() {
        app_.PumpEvents(host_.World());
        host_.SetPaused(app_.Paused());
        host_.Frame(1.0f / 60.0f);
        app_.Draw(host_.World());
    }
    // Screen points (bottom-left origin, 1080 x 1920) to pixels of the 540 x 960 window.
    void Mouse(Ev kind, Vec2 screen) {
        // Halves the point and turns y over: screen (540, 1440) becomes window pixel (270, 240).
        // The frame that follows gives each mouse event a frame of its own.
        app_.PushTestEvent(kind, static_cast<int>(screen.x / 2), static_cast<int>((1920 - screen.y) / 2));
        Frame();
    }
    // ASSERT cannot be used in a function that returns a value, so a name that is not found fails
    // the test here and yields (0, 0) instead of dereferencing null.
    Vec2 Centre(const char* name) {
        GameObject* o = EventSystem::Of(World::Current()).FindShownByNameOrBinding(name);
        EXPECT_NE(o, nullptr) << name;
        return o != nullptr ? o->GetComponent<RectTransform>()->ScreenCenter() : Vec2{};
    }
    sdl::SdlApp app_;
    firelane::GameHost host_;
    test_support::TempDir temp_{"play"};
    // Initialised from temp_, so it must stay declared after it.
    std::filesystem::path dir_ = temp_.Path();
};

TEST_F(SdlPlay, StageOneIsClearedWithTheMouse) {
    using GD = Travane::GlobalDataScript;
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    Vec2 from = Centre("ImgArrow_0");
    Vec3 tile = camera->WorldToScreenPoint({2, 3, 0}); // the piece tile of stage 1
    Mouse(Ev::PointerDown, from);
    // Eight moves take the pointer along a straight line, t going from 0.125 to 1. The last one
    // lands on the tile, so the release happens where the pointer already is.
    for (int i = 1; i <= 8; ++i) {
        float t = i / 8.0f;
        Mouse(Ev::PointerMove, {from.x + (tile.x - from.x) * t, from.y + (tile.y - from.y) * t});
    }
    Mouse(Ev::PointerUp, {tile.x, tile.y});
    Frame();
    Vec2 play = Centre("BtnPlay");
    Mouse(Ev::PointerDown, play);
    Mouse(Ev::PointerUp, play);
    // Gives the stage at most 600 frames, ten simulated seconds, and stops early once it is
    // cleared. Running out of frames is caught by the check below.
    for (int i = 0; i < 60 * 10 && GD::GameMode() != GD::E_GAME_MODE::CLEAR; ++i) {
        Frame();
    }
    EXPECT_EQ(GD::GameMode(), GD::E_GAME_MODE::CLEAR);
}

} // namespace
