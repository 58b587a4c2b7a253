// The Play button outlives every stage: each stage's handler leaves with its stage.
#include "content/Content.h"
#include "engine/ui/Button.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PlayerScript.h"
#include "tests/support/GameTest.h"

namespace {

using GD = Travane::GlobalDataScript;

class StagePlayButton : public game_test::GameTest {};

TEST_F(StagePlayButton, ReloadedLevelsLeaveOneHandlerOnThePlayButton) {
    content::Install(*world_);
    world_->StartScene("GameMain");
    Frames(3);
    auto* play = Comp<engine::Button>("BtnPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->ListenerCount(), 1u);
    for (int level : {2, 3, 2}) {
        GD::SetNowLevel(level);
        GD::SetGameMode(GD::E_GAME_MODE::NEXT);
        Frames(3);
        EXPECT_EQ(play->ListenerCount(), 1u) << "after loading level " << level;
    }
    // The one handler left is the live stage's: Play still starts the engine.
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::NO_START);
    Press("BtnPlay");
    EXPECT_EQ(PlayerScript::PlayerMode, PlayerScript::E_PLAYER_MODE::SATRT);
}

} // namespace
