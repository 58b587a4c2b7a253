// Fixture of the game tests: the fixture base's fresh process with an empty world (each test installs
// the scenes and templates it needs), and helpers that drive the real frame loop and read scene
// objects the way the scenario runner does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Services.h"
#include "engine/platform/System.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "tests/support/HostFixture.h"

namespace game_test {

class GameTest : public test_support::HostTest {
protected:
    GameTest() { options_.installContent = false; }

    static engine::KeyValueStore& Store() { return engine::KeyValueStore::Current(); }
    int StoreInt(const std::string& key) const { return Store().GetInt(key, -12345); }

    void Frame(float dt = 1.0f / 60.0f) { world_->RunFrame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Frame(dt);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Presses and releases the shown, uncovered object named or bound `target`, one frame apart, as
    // the scenario runner's `press` does.
    void Press(const std::string& target) {
        engine::GameObject* o = engine::EventSystem::Of(*world_).FindShownByNameOrBinding(target);
        ASSERT_NE(o, nullptr) << "nothing shown named or bound " << target;
        const engine::Vec2 p = o->GetComponent<engine::RectTransform>()->ScreenCenter();
        world_->input().QueuePointer(true, p);
        Frame();
        world_->input().QueuePointer(false, p);
        Frame();
    }
    bool Pressable(const std::string& target) const {
        return engine::EventSystem::Of(*world_).FindShownByNameOrBinding(target) != nullptr;
    }

    // Any live object by name, shown or not.
    engine::GameObject* Obj(const std::string& name) const {
        for (engine::GameObject* o : world_->AllObjects()) {
            if (!o->IsDestroyed() && o->Name() == name) {
                return o;
            }
        }
        return nullptr;
    }
    template <class T> T* Comp(const std::string& name) const {
        engine::GameObject* o = Obj(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    // The first live component of type T, shown or not.
    template <class T> T* Find() const {
        for (engine::GameObject* o : world_->AllObjects()) {
            if (!o->IsDestroyed()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    bool Active(const std::string& name) const {
        engine::GameObject* o = Obj(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        auto* t = Comp<engine::Text>(name);
        return t != nullptr ? t->GetText() : "<no text " + name + ">";
    }
    std::string SpriteOf(const std::string& name) const {
        auto* i = Comp<engine::Image>(name);
        return i != nullptr && i->sprite ? i->sprite->path : "";
    }

    // Texts of the error or debug lines written since the last call of either.
    static std::vector<std::string> TakeErrors() { return TakeLines(engine::LogLevel::Error); }
    static std::vector<std::string> TakeDebug() { return TakeLines(engine::LogLevel::Debug); }

private:
    static std::vector<std::string> TakeLines(engine::LogLevel level) {
        std::vector<std::string> out;
        for (const engine::LogLine& line : engine::log::Take()) {
            if (line.level == level) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

} // namespace game_test
