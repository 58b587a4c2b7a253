// The game scene's HUD, result panels and menu buttons, and the templates of the result flow.
//
// Layout in design units of the 1080 x 1920 canvas, origin at the centre, Y up. Everything the
// player reads or presses lies between y = -840 and y = +880 (clear of the top 80 and bottom 120
// units), and every touch target is at least 140 x 140. The HUD runs along the top (stars, level,
// coins; the present box and the menu buttons below it); the panels sit in the middle over a dimmed
// background. Draw order is creation order: background, HUD, panels, menu buttons, so the HUD stays
// readable over the dimmed background and the coins of the bonus fly over everything.
#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/state/GlobalDataScript.h"
#include "game/ui/BtnGameClearBonusScript.h"
#include "game/ui/BtnNextCollectionScript.h"
#include "game/ui/BtnNextLvScript.h"
#include "game/ui/BtnRetryScript.h"
#include "game/ui/BtnRewardCoinScript.h"
#include "game/ui/BtnSelectVibeScript.h"
#include "game/ui/BtnSkipScript.h"
#include "game/ui/ClearPanelScript.h"
#include "game/ui/CoinGetAnimScript.h"
#include "game/ui/FailedPanelScript.h"
#include "game/ui/GameModeControllerScript.h"
#include "game/ui/MsgboxScript.h"
#include "game/ui/UICoinScript.h"
#include "game/ui/UILevelScript.h"
#include "game/ui/UIProgressScript.h"
#include "game/ui/UIStarScript.h"

namespace content {

namespace {

using GD = Travane::GlobalDataScript;

constexpr engine::Vec2 kFullScreen{1080.0f, 1920.0f};
constexpr engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kInk{0.16f, 0.18f, 0.22f, 1.0f};
constexpr engine::Color kGold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr engine::Color kRed{0.82f, 0.16f, 0.16f, 1.0f};
constexpr engine::Color kGaugeBack{0.16f, 0.18f, 0.22f, 0.18f};
constexpr engine::Color kGaugeFill{1.0f, 0.62f, 0.15f, 1.0f};
constexpr engine::Color kFaint{1.0f, 1.0f, 1.0f, 0.15f};

constexpr const char* kClickSound = "Sound/click";
constexpr const char* kCoinSound = "Sound/coin";
constexpr const char* kCoinEndSound = "Sound/coin_end";
constexpr const char* kClearSound = "Sound/clear";
constexpr const char* kFailSound = "Sound/fail";

constexpr int kHudFontSize = 64;
constexpr int kCaptionFontSize = 56;
constexpr int kTitleFontSize = 110;

void AddSound(engine::GameObject* object, const char* clip) {
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load(clip);
}

// A pressable image with a caption child `captionName` and the click sound.
engine::GameObject* MakeCaptionedButton(engine::World& world, engine::GameObject* parent, std::string name,
                                        engine::Vec2 pos, engine::Vec2 size, std::string_view sprite,
                                        std::string captionName, std::string caption,
                                        int fontSize = kCaptionFontSize) {
    engine::Image* image = ui::MakeImage(world, parent, std::move(name), pos, size, sprite);
    image->gameObject().AddComponent<engine::Button>();
    ui::MakeText(world, &image->gameObject(), std::move(captionName), {0, 0}, size, std::move(caption),
                 fontSize);
    AddSound(&image->gameObject(), kClickSound);
    return &image->gameObject();
}

// A picture that never takes the pointer (decoration, icons on buttons, coins).
engine::Image* MakePicture(engine::World& world, engine::GameObject* parent, std::string name,
                           engine::Vec2 pos, engine::Vec2 size, std::string_view sprite,
                           engine::Color color = engine::Color::White()) {
    engine::Image* image = ui::MakeImage(world, parent, std::move(name), pos, size, sprite, color);
    image->raycastTarget = false;
    return image;
}

// ---- templates

// One coin of the fly animation: a picture with its own landing sound.
engine::GameObject* BuildCoinObj(engine::World& world) {
    engine::Image* coin = MakePicture(world, nullptr, "CoinObj", {0, 0}, {90, 90}, "UI/Result/coin");
    auto* source = coin->gameObject().AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load(kCoinSound);
    source->playOnAwake = true;
    return &coin->gameObject();
}

// A banner that announces the coin multiplier of the clear bonus.
engine::GameObject* BuildRewardUpPanel(engine::World& world) {
    engine::Image* panel = MakePicture(world, nullptr, "PnlRewardUp", {0, 0}, {600, 220}, "UI/Result/panel");
    MakePicture(world, &panel->gameObject(), "ImgRewardUpCoin", {-180, 0}, {120, 120}, "UI/Result/coin");
    ui::MakeText(world, &panel->gameObject(), "TxtRewardUp", {80, 0}, {340, 180},
                 "x" + std::to_string(GD::RewardUpGameCoinRate()), kTitleFontSize, kInk);
    return &panel->gameObject();
}

// The store-review question: a message box (message, OK and Cancel) over a dimmed backdrop that
// takes the pointer, so nothing behind it can be pressed while it is open.
engine::GameObject* BuildStoreReview(engine::World& world) {
    engine::Image* backdrop =
        ui::MakeImage(world, nullptr, "PnlStoreReview", {0, 0}, kFullScreen, {}, kBackdrop);
    engine::GameObject* root = &backdrop->gameObject();
    auto* box = root->AddComponent<Travane::MsgboxScript>();

    engine::Image* panel = MakePicture(world, root, "ImgReviewPanel", {0, 40}, {920, 720}, "UI/Result/panel");
    engine::GameObject* p = &panel->gameObject();
    engine::Text* msg = ui::MakeText(world, p, "TxtMsg", {0, 110}, {800, 380}, "", 52, kInk);
    engine::Image* ok = ui::MakeImage(world, p, "ImgBtnOk", {-210, -230}, {360, 150}, "UI/Result/btn_green");
    ok->gameObject().AddComponent<engine::Button>();
    engine::Text* okCaption = ui::MakeText(world, &ok->gameObject(), "TxtBtnOk", {0, 0}, {360, 150},
                                           ui::Caption(ui::TextId::BTN_OK), kCaptionFontSize);
    engine::Image* cancel =
        ui::MakeImage(world, p, "ImgBtnCancel", {210, -230}, {360, 150}, "UI/Result/btn_gray");
    cancel->gameObject().AddComponent<engine::Button>();
    engine::Text* cancelCaption =
        ui::MakeText(world, &cancel->gameObject(), "TxtBtnCancel", {0, 0}, {360, 150},
                     ui::Caption(ui::TextId::BTN_CANCEL), kCaptionFontSize);

    box->ImgBtnOk = &ok->gameObject();
    box->ImgBtnCancel = &cancel->gameObject();
    box->SetTexts(msg, okCaption, cancelCaption);
    ui::AddClickSounds(root);
    return root;
}

// ---- the scene's objects

struct Hud {
    Travane::UICoinScript* coin;
    engine::RectTransform* coinGoal;
    engine::GameObject* presentBox;
    engine::GameObject* colorPresentBox;
};

Hud AddHud(engine::World& world, engine::GameObject* canvas) {
    // Stars, top left.
    engine::GameObject* stars = ui::MakeRect(world, canvas, "UIStar", {-330, 800}, {330, 120});
    for (int i = 0; i < 3; ++i) {
        MakePicture(world, stars, Travane::UIStarScript::STAR_IMAGE_NAMES[i], {-110.0f + 110.0f * i, 0},
                    {100, 100}, GD::RESOURCE_SPRITE_STARFALSE);
    }
    stars->AddComponent<Travane::UIStarScript>();

    // Level number, top centre, under a small caption.
    ui::MakeText(world, canvas, "TxtLevelCaption", {0, 850}, {300, 56}, ui::Caption(ui::TextId::HUD_LEVEL),
                 40);
    engine::Text* level = ui::MakeText(world, canvas, "UILevel", {0, 780}, {300, 90}, "1", kHudFontSize);
    level->gameObject().AddComponent<Travane::UILevelScript>();

    // Coins, top right: the counter is also where the bonus coins fly to.
    MakePicture(world, canvas, "ImgCoinIcon", {250, 800}, {90, 90}, "UI/Result/coin");
    engine::Text* coins = ui::MakeText(world, canvas, "UICoin", {410, 800}, {220, 100}, "0", kHudFontSize);
    auto* coin = coins->gameObject().AddComponent<Travane::UICoinScript>();

    // The present box fills with the progress gauge.
    engine::GameObject* present = ui::MakeRect(world, canvas, "PresentBox", {0, 640}, {170, 170});
    MakePicture(world, present, "ImgPresentBox", {0, 0}, {170, 170}, "UI/Result/present_box");
    engine::Image* fill =
        MakePicture(world, present, "ImgColorPresentBox", {0, 0}, {170, 170}, "UI/Result/present_box_color");
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Vertical;
    fill->SetFillAmount(0.05f);

    return {coin, coins->gameObject().GetComponent<engine::RectTransform>(), present, &fill->gameObject()};
}

// The coin fly animation on a reward button, flying to the HUD counter.
void AddCoinAnim(engine::World& world, engine::GameObject* button, const Hud& hud) {
    auto* anim = button->AddComponent<Travane::CoinGetAnimScript>();
    anim->ImgCoinPrefab = world.FindTemplate(GD::RESOURCE_PREFAB_COIN_OBJ);
    anim->GoalObj = hud.coinGoal;
    anim->audioEnd = engine::AudioClips::Load(kCoinEndSound);
    anim->CoinScript = hud.coin;
}

struct ClearPanel {
    engine::GameObject* panel;
    engine::GameObject* bonus;
    engine::GameObject* noThanks;
    engine::GameObject* retry;
    engine::GameObject* next;
};

ClearPanel AddClearPanel(engine::World& world, engine::GameObject* canvas, const Hud& hud) {
    engine::Image* panelImage =
        ui::MakeImage(world, canvas, "PnlGameClear", {0, -60}, {920, 980}, "UI/Result/panel");
    engine::GameObject* panel = &panelImage->gameObject();
    AddSound(panel, kClearSound);
    ui::MakeText(world, panel, "TxtClear", {0, 360}, {800, 160}, ui::Caption(ui::TextId::CLEAR_TITLE),
                 kTitleFontSize, kGold);

    // The gauge counts up to the progress after this level each time the panel is shown: a bar that
    // fills toward the present at its end, and the percentage under it.
    ui::MakeText(world, panel, "TxtProgressCaption", {0, 240}, {700, 70},
                 ui::Caption(ui::TextId::CLEAR_PROGRESS), 44, kInk);
    MakePicture(world, panel, "ImgGaugeBack", {-40, 160}, {680, 56}, {}, kGaugeBack);
    engine::Image* gaugeFill =
        MakePicture(world, panel, "ImgGaugeFill", {-40, 160}, {680, 56}, {}, kGaugeFill);
    gaugeFill->type = engine::Image::Type::Filled;
    gaugeFill->fillMethod = engine::Image::FillMethod::Horizontal;
    gaugeFill->SetFillAmount(0.0f);
    MakePicture(world, panel, "ImgGaugePresent", {340, 165}, {120, 120}, "UI/Result/present_box_color");
    engine::Text* progress = ui::MakeText(world, panel, "UIProgress", {-30, 60}, {240, 110}, "0", 96, kInk,
                                          engine::TextAnchor::MiddleRight);
    ui::MakeText(world, panel, "TxtProgressUnit", {130, 50}, {80, 80}, "%", 60, kInk,
                 engine::TextAnchor::MiddleLeft);
    auto* gauge = progress->gameObject().AddComponent<Travane::UIProgressScript>();
    gauge->ColorPresentBox = hud.colorPresentBox;
    auto* clearScript = panel->AddComponent<Travane::ClearPanelScript>();
    clearScript->TxtProgress = progress;
    clearScript->ImgGaugeFill = gaugeFill;

    // Bonus variant: the bonus button (coins x RewardUpGameCoinRate) and the decline link.
    engine::Image* bonusImage =
        ui::MakeImage(world, panel, "BtnClearBonus", {0, -130}, {640, 200}, "UI/Result/btn_green");
    engine::GameObject* bonus = &bonusImage->gameObject();
    bonus->AddComponent<engine::Button>();
    MakePicture(world, bonus, "ImgBonusCoin", {-200, 0}, {110, 110}, "UI/Result/coin");
    ui::MakeText(world, bonus, "TxtBonusCaption", {20, 0}, {300, 120}, ui::Caption(ui::TextId::CLEAR_BONUS),
                 kCaptionFontSize);
    engine::Text* bonusNum = ui::MakeText(world, bonus, "TxtBonusNum", {220, 0}, {160, 120}, "x5", 64, kGold);
    AddCoinAnim(world, bonus, hud);
    auto* bonusScript = bonus->AddComponent<Travane::BtnGameClearBonusScript>();
    bonusScript->TxtNum = bonusNum;
    ui::BindPointerUp(bonus, bonusScript, &Travane::BtnGameClearBonusScript::PointerUpUI, "PointerUpUI");

    // Declining the bonus goes on to the next level as the plain next button does.
    engine::GameObject* noThanks = MakeCaptionedButton(world, panel, "BtnClearNoThanks", {0, -340},
                                                       {420, 140}, {}, "Text", "no thanks", 48);
    noThanks->GetComponent<engine::Image>()->color = kFaint;
    auto* declineScript = noThanks->AddComponent<Travane::BtnNextLvScript>();
    ui::BindPointerUp(noThanks, declineScript, &Travane::BtnNextLvScript::PointerUpUI, "PointerUpUI");

    // Plain variant: retry and next level.
    engine::GameObject* retry =
        MakeCaptionedButton(world, panel, "BtnClearRetry", {-220, -250}, {360, 200}, "UI/Result/btn_orange",
                            "Text", ui::Caption(ui::TextId::BTN_RETRY));
    auto* retryScript = retry->AddComponent<Travane::BtnRetryScript>();
    ui::BindPointerUp(retry, retryScript, &Travane::BtnRetryScript::PointerUpUI, "PointerUpUI");
    engine::GameObject* next =
        MakeCaptionedButton(world, panel, "BtnClearNext", {220, -250}, {360, 200}, "UI/Result/btn_green",
                            "Text", ui::Caption(ui::TextId::BTN_NEXT));
    auto* nextScript = next->AddComponent<Travane::BtnNextLvScript>();
    ui::BindPointerUp(next, nextScript, &Travane::BtnNextLvScript::PointerUpUI, "PointerUpUI");

    return {panel, bonus, noThanks, retry, next};
}

engine::GameObject* AddFailedPanel(engine::World& world, engine::GameObject* canvas) {
    // The mark on the board where the run ended; drawn under the panel, over the dimmed board.
    engine::Image* mark = MakePicture(world, canvas, "ImgFailedMark", {0, 0}, {160, 160}, "UI/fail_mark");
    mark->gameObject().SetActive(false);

    engine::Image* panelImage =
        ui::MakeImage(world, canvas, "PnlGameFailed", {0, -60}, {920, 660}, "UI/Result/panel");
    engine::GameObject* panel = &panelImage->gameObject();
    AddSound(panel, kFailSound);
    ui::MakeText(world, panel, "TxtFailed", {0, 240}, {800, 130}, ui::Caption(ui::TextId::FAILED_TITLE),
                 kTitleFontSize, kInk);
    engine::Text* cause = ui::MakeText(world, panel, "TxtFailedCause", {0, 105}, {820, 130}, "", 46, kRed);
    ui::MakeText(world, panel, "TxtFailedHint", {0, -45}, {820, 100}, ui::Caption(ui::TextId::FAILED_HINT),
                 38, kInk);
    engine::GameObject* retry =
        MakeCaptionedButton(world, panel, "BtnFailedRetry", {0, -210}, {480, 170}, "UI/Result/btn_orange",
                            "Text", ui::Caption(ui::TextId::BTN_RETRY));
    auto* retryScript = retry->AddComponent<Travane::BtnRetryScript>();
    ui::BindPointerUp(retry, retryScript, &Travane::BtnRetryScript::PointerUpUI, "PointerUpUI");

    auto* why = panel->AddComponent<Travane::FailedPanelScript>();
    why->TxtCause = cause;
    why->ImgMark = &mark->gameObject();
    return panel;
}

struct MenuButtons {
    engine::GameObject* skins;
    engine::GameObject* skip;
};

MenuButtons AddMenuButtons(engine::World& world, engine::GameObject* canvas, const Hud& hud) {
    engine::GameObject* skins =
        MakeCaptionedButton(world, canvas, "BtnSkins", {-430, 640}, {170, 170}, "UI/Result/btn_skins", "Text",
                            ui::Caption(ui::TextId::BTN_SKINS), 36);
    skins->transform().Find("Text")->SetLocalPosition({0, -60, 0});
    auto* skinsScript = skins->AddComponent<Travane::BtnNextCollectionScript>();
    ui::BindPointerUp(skins, skinsScript, &Travane::BtnNextCollectionScript::PointerUpUI, "PointerUpUI");

    engine::GameObject* skip =
        MakeCaptionedButton(world, canvas, "BtnSkip", {430, 640}, {170, 170}, "UI/Result/btn_skip", "Text",
                            ui::Caption(ui::TextId::BTN_SKIP), 36);
    skip->transform().Find("Text")->SetLocalPosition({0, -60, 0});
    auto* skipScript = skip->AddComponent<Travane::BtnSkipScript>();
    ui::BindPointerUp(skip, skipScript, &Travane::BtnSkipScript::PointerUpUI, "PointerUpUI");

    // Vibration toggle: hidden by its own script while no choice is offered.
    engine::Image* vibeImage =
        ui::MakeImage(world, canvas, "BtnVibe", {-430, 450}, {150, 150}, "UI/Result/btn_round");
    engine::GameObject* vibe = &vibeImage->gameObject();
    vibe->AddComponent<engine::Button>();
    engine::Image* vibeIcon =
        MakePicture(world, vibe, "ImgVibe", {0, 0}, {110, 110}, GD::RESOURCE_SPRITE_VIBE_ON);
    auto* vibeScript = vibe->AddComponent<Travane::BtnSelectVibeScript>();
    vibeScript->ImgVibe = vibeIcon;
    ui::BindPointerUp(vibe, vibeScript, &Travane::BtnSelectVibeScript::PointerUpUI, "PointerUpUI");

    // Reward coins: hidden by its own script while RewardCoinNum is 0 or less. It sits below the
    // counter, so its coins rise to it.
    engine::GameObject* reward = MakeCaptionedButton(world, canvas, "BtnRewardCoin", {410, 450}, {220, 150},
                                                     "UI/Result/btn_green", "TxtRewardNum", "+100", 52);
    AddCoinAnim(world, reward, hud);
    auto* rewardScript = reward->AddComponent<Travane::BtnRewardCoinScript>();
    rewardScript->TxtNum =
        reward->transform().Find("TxtRewardNum")->gameObject().GetComponent<engine::Text>();
    ui::BindPointerUp(reward, rewardScript, &Travane::BtnRewardCoinScript::PointerUpUI, "PointerUpUI");

    return {skins, skip};
}

} // namespace

void RegisterResultTemplates(engine::World& world) {
    world.RegisterTemplate(GD::RESOURCE_PREFAB_COIN_OBJ, BuildCoinObj);
    world.RegisterTemplate(GD::RESOURCE_PREFAB_REWARD_UP, BuildRewardUpPanel);
    world.RegisterTemplate(GD::RESOURCE_PREFAB_STORE_REVIEW, BuildStoreReview);
}

void AddResultObjects(engine::World& world, engine::GameObject* canvas) {
    engine::Image* bg = ui::MakeImage(world, canvas, "PnlBg", {0, 0}, kFullScreen, {}, kBackdrop);
    const Hud hud = AddHud(world, canvas);
    const ClearPanel clear = AddClearPanel(world, canvas, hud);
    engine::GameObject* failed = AddFailedPanel(world, canvas);
    const MenuButtons menu = AddMenuButtons(world, canvas, hud);

    // The controller comes last, so on every frame the HUD scripts have drawn before it switches
    // the screens.
    engine::GameObject* controllerObject = world.CreateObject("GameModeController", &canvas->transform());
    controllerObject->SetLayer(engine::Layer::UI);
    auto* controller = controllerObject->AddComponent<Travane::GameModeControllerScript>();
    controller->GameClearUI = clear.panel;
    controller->GameFailedUI = failed;
    controller->GameReview = world.FindTemplate(GD::RESOURCE_PREFAB_STORE_REVIEW);
    controller->ClearBonusBtn = clear.bonus;
    controller->ClearBonusNoThanks = clear.noThanks;
    controller->ClearRetry = clear.retry;
    controller->ClearNext = clear.next;
    controller->PnlBg = &bg->gameObject();
    controller->BtnSkins = menu.skins;
    controller->BtnSkip = menu.skip;
    controller->PresentBox = hud.presentBox;
}

} // namespace content
