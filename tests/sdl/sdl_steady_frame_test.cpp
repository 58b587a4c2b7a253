// A steady drawn frame allocates nothing: the game's idle scenes drawn on SDL's software renderer for a
// while, then every heap allocation of the process (malloc and operator new, SDL's and stb_truetype's as
// well as the game's) counted over further frames of logic, drawing and present. The offscreen video
// driver presents without a window system, so nothing is left to a library the game cannot avoid.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/AllocationCounter.h"
#include "content/Content.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/System.h"
#include "game/Game.h"
#include "game/state/GlobalDataScript.h"

namespace {

using engine::World;

class SdlSteadyFrame : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
#ifndef FIRELANE_COUNTS_ALLOCATIONS
        GTEST_SKIP() << "this build does not count allocations";
#endif
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // present without a GL driver
        engine::sdl::SdlApp::Options o;
        o.offscreen = true;
        o.vsync = false;
        o.fps = -1;
        o.audio = false;
        std::string error;
        ASSERT_TRUE(app_.Open(o, error)) << error;
        ASSERT_EQ(app_.RendererName(), "software");
        game::ResetProcessState();
        engine::KeyValueStore::Current().Close();
        ASSERT_TRUE(engine::KeyValueStore::Current().OpenInMemory());
        engine::KeyValueStore::Current().SetInt(Travane::GlobalDataScript::SAVE_STAR_COUNT, 3);
        engine::KeyValueStore::Current().SetInt("CoinCount", 1200);
        World& w = World::Reset();
        w.screen() = {1080, 1920};
        content::Install(w);
    }
    void TearDown() override {
        World::Current().Shutdown();
        engine::KeyValueStore::Current().Close();
        engine::System::Reset();
        app_.Close();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "");
    }
    // One frame as `firelane play` runs it.
    void Frame() {
        World& w = World::Current();
        w.RunFrame(1.0f / 60.0f);
        app_.PlaySounds();
        app_.Draw(w);
        app_.Present();
    }
    engine::sdl::SdlApp app_;
};

TEST_P(SdlSteadyFrame, DrawsWithoutAllocating) {
    World& w = World::Current();
    if (std::string(GetParam()) != "StarRoulette") {
        engine::KeyValueStore::Current().SetInt(Travane::GlobalDataScript::SAVE_STAR_COUNT, 0);
    }
    w.StartScene("GameMain");
    if (std::string(GetParam()) != "GameMain") {
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        w.LoadScene(GetParam());
    }
    // Long enough for the scene's pictures and texts to be made and its entry animations to settle.
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    ASSERT_EQ(w.SceneName(), GetParam());
    const uint64_t before = bench::AllocationCount();
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_EQ(bench::AllocationCount() - before, 0u) << "allocations in 30 steady frames";
}

INSTANTIATE_TEST_SUITE_P(IdleScenes, SdlSteadyFrame,
                         ::testing::Values("GameMain", "ItemCollection", "StarRoulette"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
