// Game mode screens: the screen table applied every frame, the reward-scene redirect, the review box.
#include "game/ui/GameModeControllerScript.h"

#include <string>

#include "engine/platform/System.h"
#include "engine/ui/EventTrigger.h"
#include "game/state/LanguageScript.h"
#include "game/ui/MsgboxScript.h"

namespace Travane {

namespace {
using GD = GlobalDataScript;
using Mode = GD::E_GAME_MODE;
using S = GameModeControllerScript::E_SHOW;

// Drives the screens from the game mode. Each frame Update looks up the mode's row in the table
// and applies it, so a mode change made elsewhere shows at the next Update. Start may instead load
// a reward scene that is due. REVIEW_CLEAR also schedules the review box, which ReviewShow builds
// and CloseBox removes; the MsgBox handle links the two and prevents a second box.
constexpr const char* kCanvasName = "Canvas";

void ApplyTo(const engine::ObjectHandle& object, S show) {
    if (show == S::KEEP) {
        return;
    }
    if (engine::GameObject* go = object.Get()) {
        go->SetActive(show == S::SHOW);
    }
}
} // namespace

GameModeControllerScript::ScreenRow GameModeControllerScript::RowFor(Mode mode) {
    switch (mode) {
    case Mode::PLAY:
        // The values are positional and follow the field order of ScreenRow, so reordering the
        // fields there silently changes every row here.
        return {S::HIDE, S::HIDE, S::HIDE, S::KEEP, S::KEEP, S::SHOW, S::SHOW, S::SHOW};
    case Mode::CLEAR:
    case Mode::CLEAR_INST:
        return {S::SHOW, S::SHOW, S::HIDE, S::HIDE, S::SHOW, S::SHOW, S::HIDE, S::HIDE};
    case Mode::BONUS_CLEAR:
    case Mode::REVIEW_CLEAR:
        // Differs from the CLEAR row only in the buttons: the bonus pair takes the place of retry
        // and next.
        return {S::SHOW, S::SHOW, S::HIDE, S::SHOW, S::HIDE, S::SHOW, S::HIDE, S::HIDE};
    case Mode::FAILED:
        return {S::SHOW, S::KEEP, S::SHOW, S::KEEP, S::KEEP, S::KEEP, S::HIDE, S::SHOW};
    case Mode::NEXT:
        break;
    }
    // NEXT leaves every object as the previous mode set it.
    return {S::KEEP, S::KEEP, S::KEEP, S::KEEP, S::KEEP, S::KEEP, S::KEEP, S::KEEP};
}

void GameModeControllerScript::Start() {
    // A gauge filled or three stars banked while away (or left over from the last clear) are paid out
    // as soon as the game scene starts.
    if (GD::GameProgress() >= GD::PROGRESS_MAX) {
        engine::world().LoadScene(GD::SCENE_PROGRESS_RESULT);
    } else if (GD::StarCount() == GD::STAR_MAX) {
        engine::world().LoadScene(GD::SCENE_STAR_ROULETTE);
    }
}

void GameModeControllerScript::Update() {
    const Mode mode = GD::GameMode();
    Apply(RowFor(mode));
    if (mode == Mode::REVIEW_CLEAR) {
        Invoke("ReviewShow", REVIEW_DELAY, [this] { ReviewShow(); });
        // Leaving REVIEW_CLEAR in the same frame makes the delayed call a single one; otherwise
        // each further frame would ask for it again. The CLEAR row applies from the next Update.
        GD::SetGameMode(Mode::CLEAR);
    }
}

void GameModeControllerScript::Apply(const ScreenRow& row) {
    ApplyTo(PnlBg, row.PnlBg);
    ApplyTo(GameClearUI, row.GameClearUI);
    ApplyTo(GameFailedUI, row.GameFailedUI);
    ApplyTo(ClearBonusBtn, row.ClearBonus);
    // One column drives both bonus buttons, so they appear and vanish together, as retry and next
    // do below.
    ApplyTo(ClearBonusNoThanks, row.ClearBonus);
    ApplyTo(ClearRetry, row.ClearRetryNext);
    ApplyTo(ClearNext, row.ClearRetryNext);
    ApplyTo(PresentBox, row.PresentBox);
    ApplyTo(BtnSkins, row.BtnSkins);
    ApplyTo(BtnSkip, row.BtnSkip);
}

void GameModeControllerScript::ReviewShow() {
    engine::GameObject* open = MsgBox.Get();
    // An open box is left alone, so a repeated call does not stack a second one.
    if (open != nullptr && !open->IsDestroyed()) {
        return;
    }
    engine::GameObject* box = engine::world().Instantiate(GameReview);
    if (box == nullptr) {
        return;
    }
    // Stored before the setup below, so a box that lacks its script is still known to CloseBox and
    // to the check above.
    MsgBox = box;
    if (engine::GameObject* canvas = engine::world().Find(kCanvasName)) {
        box->transform().SetParent(&canvas->transform(), false);
    }
    auto* msgbox = box->GetComponent<MsgboxScript>();
    if (msgbox == nullptr) {
        return;
    }
    msgbox->Init(LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::REVIEW_MESSAGE), REVIEW_OK_CAPTION,
                 REVIEW_CANCEL_CAPTION);
    auto bind = [this](const engine::ObjectHandle& image, void (GameModeControllerScript::*handler)(),
                       const char* name) {
        engine::GameObject* go = image.Get();
        if (go == nullptr) {
            return;
        }
        // A trigger already on the button is reused, and one is added only where there is none.
        auto* trigger = go->GetComponent<engine::EventTrigger>();
        if (trigger == nullptr) {
            trigger = go->AddComponent<engine::EventTrigger>();
        }
        trigger->Bind(engine::EventTriggerType::PointerUp, this, handler, name);
    };
    bind(msgbox->ImgBtnOk, &GameModeControllerScript::ReviewEvent, "ReviewEvent");
    bind(msgbox->ImgBtnCancel, &GameModeControllerScript::CancelEvent, "CancelEvent");
}

void GameModeControllerScript::ReviewEvent() {
    engine::System::OpenURI(std::string(REVIEW_URI_PREFIX) + engine::System::Identifier());
    CloseBox();
}

void GameModeControllerScript::CancelEvent() {
    CloseBox();
}

void GameModeControllerScript::CloseBox() {
    if (engine::GameObject* box = MsgBox.Get()) {
        engine::world().Destroy(box);
    }
    // An empty handle marks the box as closed, which lets ReviewShow open a new one.
    MsgBox.Reset();
}

} // namespace Travane
