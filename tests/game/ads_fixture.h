// A world with the service templates, a "Canvas", a fresh game state and a recording ad SDK fake.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Services.h"
#include "engine/platform/ServicesPump.h"
#include "engine/platform/System.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/MsgboxScript.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HostFixture.h"

namespace ads_test {

using Travane::AdMobControllerScript;
using Travane::GlobalDataScript;
using ErrorType = AdMobControllerScript::ADMOB_ERROR_TYPE;
using RewardId = GlobalDataScript::E_REWARD_ID;

// Common base for tests that need the service templates but not the full game content:
// installContent is turned off before the host fixture's SetUp runs, so a test adds just the
// objects it asks for.
class AdsWorld : public test_support::HostTest {
protected:
    AdsWorld() { options_.installContent = false; }

    void SetUp() override {
        HostTest::SetUp();
        world_->Subsystem_<engine::ServicesPump>();
        content::RegisterServiceTemplates(*world_);
        canvas_ = content::ui::MakeCanvas(*world_, "Canvas");
    }

    // The ad object from its template, started by one frame.
    AdMobControllerScript* MakeController(ErrorType errorType = ErrorType::IGNORE) {
        engine::GameObject* adMob = world_->Instantiate(Travane::catalogue::kAdTemplate);
        EXPECT_NE(adMob, nullptr);
        auto* controller = adMob->GetComponent<AdMobControllerScript>();
        // Set between Instantiate and the first frame, so the controller already holds the test's
        // value when that frame starts it.
        controller->ErrorType = errorType;
        Frame();
        return controller;
    }

    void Frame() { world_->RunFrame(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }

    std::vector<std::string> Lines(engine::LogLevel level) {
        std::vector<std::string> out;
        for (const engine::LogLine& line : engine::log::Lines()) {
            if (line.level == level) {
                out.push_back(line.text);
            }
        }
        return out;
    }
    // Compares the whole line, not a part of it: a message with any text before or after `text`
    // does not count.
    bool Logged(engine::LogLevel level, const std::string& text) {
        auto lines = Lines(level);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // Live objects of this name (not yet destroyed).
    int CountNamed(const std::string& name) {
        int n = 0;
        for (engine::GameObject* o : world_->AllObjects()) {
            n += (!o->IsDestroyed() && o->Name() == name) ? 1 : 0;
        }
        return n;
    }

    // `path` is relative to `root`, with slashes between names, as in "ImgPanel/TxtMsg". A path
    // that leads nowhere gives nullptr.
    static engine::GameObject* Child(engine::GameObject* root, const char* path) {
        engine::Transform* t = root->transform().Find(path);
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    // A missing object or Text component gives the marker "(no text)" instead of an empty string,
    // so a comparison with "" passes just for a caption that exists and is blank.
    static std::string TextOf(engine::GameObject* root, const char* path) {
        engine::GameObject* o = Child(root, path);
        auto* text = o != nullptr ? o->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "(no text)";
    }
    // Calls the trigger directly, without a hit test, so it works even if another object covers
    // this one. A failed assertion here leaves this helper but not the test that called it.
    static void PointerUp(engine::GameObject* object) {
        auto* trigger = object->GetComponent<engine::EventTrigger>();
        ASSERT_NE(trigger, nullptr);
        engine::PointerEventData e;
        e.pointerPress = object;
        trigger->OnPointerUp(e);
    }

    engine::GameObject* canvas_ = nullptr;
};

// The same world with the recording fake installed as the ad SDK.
class AdsFake : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        fake_ = std::make_shared<test_support::FakeAds>();
        // Services and the fixture share ownership of the fake, so the test can still read its
        // recorded calls and fire events. It must be in place before a test makes its controller.
        engine::Services::SetAds(fake_);
    }

    int CountCalls(const std::string& prefix) const {
        // rfind with start 0 can match just at the beginning of the string: prefix "ab" counts
        // "abc" but not "cab".
        return static_cast<int>(std::count_if(fake_->Calls().begin(), fake_->Calls().end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Delivers an event to the latest ad of a kind, then runs a frame so the controller acts on it.
    void Fire(engine::AdKind kind, const engine::AdEvent& event) {
        // If there is no such ad, the assertion returns before the frame is run.
        ASSERT_TRUE(fake_->Fire(kind, event)) << "no " << engine::ToString(kind) << " ad";
        Frame();
    }

    std::shared_ptr<test_support::FakeAds> fake_;
};

} // namespace ads_test
