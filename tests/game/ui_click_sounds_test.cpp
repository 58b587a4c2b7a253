// Feedback through the real event system: every button a scene shows clicks when pressed, and every
// piece action (pick-up, drop, cancel, take-back) clicks from its piece button.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/Game.h"
#include "game/stage/GameMainScript.h"
#include "game/state/GlobalDataScript.h"
#include "tests/game/game_scene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Vec2;
using GD = Travane::GlobalDataScript;
using Mode = GD::E_GAME_MODE;

constexpr const char* kClick = "Sound/click";
// A screen's buttons are looked for every kWatchStep frames over its first kWatchFrames.
constexpr int kWatchFrames = 8 * 60;
constexpr int kWatchStep = 10;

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
    bool Shown(const std::string& name) const {
        const std::vector<std::string> names = Pressables();
        return std::find(names.begin(), names.end(), name) != names.end();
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

const Screen kScreens[] = {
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

// Each button a screen shows within its first seconds (a roll shows STOP, then ONE MORE).
struct ScreenButtons {
    const char* screen;
    std::vector<const char*> buttons;
};
const ScreenButtons kButtons[] = {
    {"playing stage 1", {"BtnPlay", "BtnSkins", "BtnSkip"}},
    {"clear", {"BtnClearNext", "BtnClearRetry"}},
    {"bonus clear", {"BtnClearBonus", "BtnClearNoThanks"}},
    {"failed", {"BtnFailedRetry", "BtnSkip"}},
    {"roulette", {"ImgStopBtn"}},
    {"progress", {"ImgGetBtn", "TxtNoThanks"}},
    {"collection", {"ImgBackBtn", "ImgGacha"}},
};

const Screen& ScreenNamed(const std::string& name) {
    for (const Screen& s : kScreens) {
        if (name == s.name) {
            return s;
        }
    }
    throw std::invalid_argument("no screen " + name);
}

struct ButtonCase {
    const Screen* screen;
    std::string button;
    std::string name;
};

std::vector<ButtonCase> ButtonCases() {
    std::vector<ButtonCase> cases;
    for (const ScreenButtons& s : kButtons) {
        for (const char* button : s.buttons) {
            cases.push_back({&ScreenNamed(s.screen), button, std::string(s.screen) + " " + button});
        }
    }
    return cases;
}

class UiClickSoundsScreen : public UiClickSounds, public ::testing::WithParamInterface<Screen> {};

// The table of buttons below lists exactly what each screen shows, so that a button added to a screen
// is pressed by a case of its own.
TEST_P(UiClickSoundsScreen, TheButtonTableListsEveryButtonTheScreenShows) {
    const Screen& s = GetParam();
    Start(s);
    std::set<std::string> shown;
    for (int frame = 0; frame <= kWatchFrames; frame += kWatchStep) {
        for (const std::string& name : Pressables()) {
            shown.insert(name);
        }
        Frames(kWatchStep);
    }
    EXPECT_FALSE(shown.empty());
    std::set<std::string> listed;
    for (const ScreenButtons& b : kButtons) {
        if (std::string(b.screen) == s.name) {
            listed.insert(b.buttons.begin(), b.buttons.end());
        }
    }
    std::string shownList;
    for (const std::string& name : shown) {
        shownList += " \"" + name + "\",";
    }
    EXPECT_EQ(shown, listed) << "the screen shows" << shownList;
}

INSTANTIATE_TEST_SUITE_P(Screens, UiClickSoundsScreen, ::testing::ValuesIn(kScreens),
                         test_support::CaseName());

class UiClickSoundsButton : public UiClickSounds, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(UiClickSoundsButton, ClicksWhenPressed) {
    const ButtonCase& c = GetParam();
    Start(*c.screen);
    // Pressed in the first of the watched frames that shows it.
    for (int frame = 0; frame <= kWatchFrames && !Shown(c.button); frame += kWatchStep) {
        Frames(kWatchStep);
    }
    ASSERT_TRUE(Pressable(c.button));
    const uint64_t id = Obj(c.button)->Id();
    Played(kClick);
    Press(c.button);
    const std::vector<uint64_t> clicks = Played(kClick);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), id), 1) << "clicks: " << clicks.size();
}

INSTANTIATE_TEST_SUITE_P(Buttons, UiClickSoundsButton, ::testing::ValuesIn(ButtonCases()),
                         test_support::CaseName());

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
