// The event pump: window pixels become screen points of the logical 1080 x 1920 screen (Y up), typed
// text reaches the focused field, and minimising or losing focus reports a pause until it comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "content/scenes/UiBuilder.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using Ev = sdl::SdlApp::TestEvent;

namespace {

// Each test gets its own hidden app and a fresh World. A test queues events with PushTestEvent and
// then calls Frame, so its checks read the state after the frame that handled them.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        sdl::SdlApp::Options o;
        o.width = 540; // half the logical size: every window pixel is two screen pixels
        o.height = 960;
        o.offscreen = true;
        o.vsync = false;
        o.audio = false;
        std::string error;
        ASSERT_TRUE(app_.Open(o, error)) << error;
        World::Reset();
    }
    void TearDown() override {
        World::Current().Shutdown();
        app_.Close();
    }
    // The pump runs before RunFrame, so an event queued by a test is seen by this same frame. The
    // press and release checks rely on it, as they look right after a single Frame.
    void Frame() {
        World& w = World::Current();
        app_.PumpEvents(w);
        w.RunFrame(1.0f / 60.0f);
    }
    sdl::SdlApp app_;
};

TEST_F(SdlInput, MousePositionsAreScaledAndCountedFromTheBottom) {
    World& w = World::Current();
    // Window pixel (135, 240) doubles to (270, 480) counted from the top, which is y = 1920 - 480
    // = 1440 from the bottom. The tolerance of 2 screen points is one window pixel.
    app_.PushTestEvent(Ev::PointerDown, 135, 240);
    Frame();
    EXPECT_TRUE(w.input().GetMouseButtonDown());
    EXPECT_NEAR(w.input().PointerPosition().x, 270, 2);
    EXPECT_NEAR(w.input().PointerPosition().y, 1920 - 480, 2);
    app_.PushTestEvent(Ev::PointerMove, 270, 900);
    Frame();
    EXPECT_TRUE(w.input().GetMouseButton()) << "still held while moving";
    EXPECT_NEAR(w.input().PointerPosition().y, 1920 - 1800, 2);
    app_.PushTestEvent(Ev::PointerUp, 270, 900);
    Frame();
    EXPECT_TRUE(w.input().GetMouseButtonUp());
}

TEST_F(SdlInput, MinimisingOrLosingFocusPausesAndComingBackResumes) {
    std::vector<bool> states;
    Frame();
    states.push_back(app_.Paused());
    // Each event gets a frame of its own and the state is noted after it. Pushed together, the
    // events would leave only the last state to see.
    for (Ev e : {Ev::Minimise, Ev::Restore, Ev::FocusLost, Ev::FocusGained}) {
        app_.PushTestEvent(e);
        Frame();
        states.push_back(app_.Paused());
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(SdlInput, PressHeldWhileTheAppLeavesIsReleased) {
    World& w = World::Current();
    app_.PushTestEvent(Ev::PointerDown, 100, 100);
    Frame();
    ASSERT_TRUE(w.input().GetMouseButton());
    app_.PushTestEvent(Ev::FocusLost);
    // No PointerUp is pushed, so over these two frames the button can only come up through the
    // handling of the lost focus.
    Frame();
    Frame();
    EXPECT_FALSE(w.input().GetMouseButton()) << "the release never arrives while the window is away";
}

TEST_F(SdlInput, TypedTextGoesToTheFocusedField) {
    World& w = World::Current();
    w.screen() = {1080, 1920};
    GameObject* canvas = content::ui::MakeCanvas(w, "Canvas");
    Text* shown = content::ui::MakeText(w, canvas, "Shown", {0, 0}, {400, 100}, "");
    auto* field = shown->gameObject().AddComponent<InputField>();
    // The field sits on the same object as the Text and is pointed at it as the text it shows.
    field->textComponent = Handle<Text>(shown);
    Frame();
    EventSystem::Of(w).SetFocus(field);
    app_.PushTestEvent(Ev::Text, 0, 0, "12");
    Frame();
    EXPECT_EQ(field->GetText(), "12");
    // With the focus cleared, another text event must be dropped: the field stays at "12" and does
    // not become "123".
    EventSystem::Of(w).SetFocus(nullptr);
    app_.PushTestEvent(Ev::Text, 0, 0, "3");
    Frame();
    EXPECT_EQ(field->GetText(), "12") << "no field has the focus";
}

} // namespace
