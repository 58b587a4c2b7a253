// Game mode screens: shows the HUD, the clear screen or the failure screen by the game mode, sends
// the player to a due reward scene when the game scene starts, and runs the store-review prompt.
#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

class GameModeControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(GameModeControllerScript)
public:
    // What one frame does to a screen object: leave it, show it, hide it.
    enum class E_SHOW : int8_t { KEEP = 0, SHOW = 1, HIDE = 2 };
    // One row of the screen table: a game mode and what it does to each screen object.
    struct ScreenRow {
        E_SHOW PnlBg, GameClearUI, GameFailedUI, ClearBonus, ClearRetryNext, PresentBox, BtnSkins, BtnSkip;
    };
    static ScreenRow RowFor(GlobalDataScript::E_GAME_MODE mode);

    static constexpr const char* REVIEW_URI_PREFIX = "market://details?id=";
    static constexpr const char* REVIEW_OK_CAPTION = "★5";
    static constexpr const char* REVIEW_CANCEL_CAPTION = "no thanks";
    static constexpr float REVIEW_DELAY = 1.0f;

    // Scene data.
    engine::ObjectHandle GameClearUI;
    engine::ObjectHandle GameFailedUI;
    engine::TemplateRef GameReview;
    engine::ObjectHandle ClearBonusBtn;
    engine::ObjectHandle ClearBonusNoThanks;
    engine::ObjectHandle ClearRetry;
    engine::ObjectHandle ClearNext;
    engine::ObjectHandle PnlBg;
    engine::ObjectHandle BtnSkins;
    engine::ObjectHandle BtnSkip;
    engine::ObjectHandle PresentBox;
    // The open review box, owned by this script; none while closed.
    engine::ObjectHandle MsgBox;

    void Start() override;
    void Update() override;

    void ReviewShow();
    void ReviewEvent();
    void CancelEvent();

private:
    void Apply(const ScreenRow& row);
    void CloseBox();
};

} // namespace Travane
