// Feedback through the real event system: every button a scene shows clicks when pressed, and every
// piece action (pick-up, drop, cancel, take-back) clicks from its piece button.
#include <algorithm>
#include <map>
#include <set>

#include "content/Content.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/Game.h"
#include "game/stage/GameMainScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/game/game_scene.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Vec2;
using GD = Travane::GlobalDataScript;
using Mode = GD::E_GAME_MODE;

constexpr const char* kClick = "Sound/click";

// What the game scene writes when it starts, for a reward scene started on its own.
void StartUp() {
    GameMainScript::WriteStartUpValues();
}

struct Screen {
    const char* name;
    void (*setUp)();
    const char* scene;
    Mode mode; // written once the scene runs (PLAY leaves the game scene's own mode)
};

class UiClickSounds : public game_test::GameTest {
protected:
    void Start(const Screen& s) {
        s.setUp();
        content::Install(*world_);
        world_->StartScene(s.scene);
        Frames(3);
        if (s.mode != Mode::PLAY) {
            GD::SetGameMode(s.mode);
            Frames(2);
        }
        engine::AudioSource::ClearEvents();
    }

    // Names of the shown objects a finger can press (a button or a pointer-up binding, uncovered).
    std::vector<std::string> Pressables() const {
        std::set<std::string> names;
        for (engine::GameObject* o : world_->AllObjects()) {
            const auto* trigger = o->GetComponent<engine::EventTrigger>();
            const bool pressable =
                o->GetComponent<engine::Button>() != nullptr ||
                (trigger != nullptr && trigger->Handles(engine::EventTriggerType::PointerUp));
            // A collection cell plays its own sound, and only for a skin that is owned.
            if (!o->IsDestroyed() && pressable && o->Name().rfind("ImgItemFrame", 0) != 0 &&
                Pressable(o->Name())) {
                names.insert(o->Name());
            }
        }
        return {names.begin(), names.end()};
    }

    static std::vector<uint64_t> Played(const std::string& clip) { return game_scene::TakeSounds(clip); }

    Vec2 ScreenOf(float x, float y) const {
        const engine::Vec3 p = engine::Camera::Main(*world_)->WorldToScreenPoint({x, y, 0});
        return {p.x, p.y};
    }
    Vec2 CentreOf(const std::string& name) const {
        return Obj(name)->GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    void Pointer(bool down, Vec2 at) {
        world_->input().QueuePointer(down, at);
        Frame();
    }
    void Drag(Vec2 from, Vec2 to) {
        Pointer(true, from);
        for (int i = 1; i <= 6; ++i) {
            const float t = static_cast<float>(i) / 6.0f;
            Pointer(true, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        Pointer(false, to);
        Frame();
    }
};

TEST_F(UiClickSounds, EveryShownButtonClicksWhenPressed) {
    const Screen screens[] = {
        {"playing stage 1", [] {}, "GameMain", Mode::PLAY},
        {"clear", [] {}, "GameMain", Mode::CLEAR},
        {"bonus clear", [] {}, "GameMain", Mode::BONUS_CLEAR},
        {"failed", [] {}, "GameMain", Mode::FAILED},
        {"roulette",
         [] {
             StartUp();
             GD::SetStarCount(GD::STAR_MAX);
         },
         GD::SCENE_STAR_ROULETTE, Mode::PLAY},
        {"progress",
         [] {
             StartUp();
             GD::SetGameProgress(GD::PROGRESS_MAX);
         },
         GD::SCENE_PROGRESS_RESULT, Mode::PLAY},
        {"collection",
         [] {
             StartUp();
             GD::SetCoinCount(5000);
         },
         GD::SCENE_ITEM_COLLECTION, Mode::PLAY},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        Start(s);
        // Each button the screen shows within its first seconds (a roll shows STOP, then ONE MORE),
        // with the frame it first shows in.
        std::map<std::string, int> firstShown;
        for (int frame = 0; frame <= 8 * 60; frame += 10) {
            for (const std::string& name : Pressables()) {
                firstShown.emplace(name, frame);
            }
            Frames(10);
        }
        EXPECT_FALSE(firstShown.empty());
        for (const auto& [target, frame] : firstShown) {
            SCOPED_TRACE(target);
            TearDown();
            SetUp();
            Start(s);
            Frames(frame);
            ASSERT_TRUE(Pressable(target));
            const uint64_t id = Obj(target)->Id();
            Played(kClick);
            Press(target);
            const std::vector<uint64_t> clicks = Played(kClick);
            EXPECT_EQ(std::count(clicks.begin(), clicks.end(), id), 1) << "clicks: " << clicks.size();
        }
    }
}

TEST_F(UiClickSounds, EveryPieceActionClicksFromItsButton) {
    Start({"stage 1", [] {}, "GameMain", Mode::PLAY});
    Frames(2);
    const uint64_t button = Obj("ImgArrow_0")->Id();
    auto clicksFromButton = [&] {
        const std::vector<uint64_t> clicks = Played(kClick);
        return std::count(clicks.begin(), clicks.end(), button);
    };
    const Vec2 tile = ScreenOf(2, 3);
    const Vec2 home = CentreOf("ImgArrow_0");

    Drag(home, tile); // pick-up, then the drop on the piece tile
    EXPECT_EQ(clicksFromButton(), 2) << "pick-up and drop";
    Pointer(true, tile);
    Pointer(false, tile);
    Frame();
    EXPECT_EQ(clicksFromButton(), 1) << "take-back by tapping the tile";

    Drag(home, {home.x + 30, home.y + 300}); // released over grass: cancelled
    EXPECT_EQ(clicksFromButton(), 2) << "pick-up and cancel over no tile";
    Drag(home, {home.x + 60, home.y});
    EXPECT_EQ(clicksFromButton(), 2) << "pick-up and cancel over its own button";

    Drag(home, tile);
    Played(kClick);
    Pointer(true, home); // the faint button takes its piece back
    Pointer(false, home);
    Frame();
    EXPECT_EQ(clicksFromButton(), 1) << "take-back by pressing the button";
}

} // namespace
