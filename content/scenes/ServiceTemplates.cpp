// Templates of the ad object, the ads-failed panel and the message box.
//
// Layouts are in design units of the 1080 x 1920 canvas, origin at the parent's centre. Both boxes
// lie on a full-screen dimmed backdrop that takes the pointer, so nothing behind them can be pressed
// while they are up. Every button is at least 360 x 150.
#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "game/services/AdMobControllerScript.h"
#include "game/services/OnAdFailedScript.h"
#include "game/ui/MsgboxScript.h"

namespace content {

namespace {

constexpr const char* kAdsFailedPath = "Framework/Prefab/PnlAdsFailed";
constexpr const char* kMsgboxPath = "Framework/Prefab/Msgbox";

constexpr engine::Vec2 kFullScreen{1080.0f, 1920.0f};
constexpr engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kInk{0.16f, 0.18f, 0.22f, 1.0f};
constexpr engine::Vec2 kButtonSize{360.0f, 150.0f};
constexpr int kMessageFontSize = 52;
constexpr int kCaptionFontSize = 56;

// A full-screen dimmed root that swallows the pointer.
engine::GameObject* MakeBackdrop(engine::World& world, const char* name) {
    engine::Image* backdrop = ui::MakeImage(world, nullptr, name, {0, 0}, kFullScreen, {}, kBackdrop);
    return &backdrop->gameObject();
}

struct CaptionedButton {
    engine::GameObject* button;
    engine::Text* caption;
};

// An image button (pressed look) with a caption child named `captionName`.
CaptionedButton MakeCaptionedButton(engine::World& world, engine::GameObject* parent, std::string name,
                                    engine::Vec2 pos, std::string_view sprite, std::string captionName,
                                    std::string caption) {
    engine::Image* image = ui::MakeImage(world, parent, std::move(name), pos, kButtonSize, sprite);
    image->gameObject().AddComponent<engine::Button>();
    engine::Text* text = ui::MakeText(world, &image->gameObject(), std::move(captionName), {0, 0},
                                      kButtonSize, std::move(caption), kCaptionFontSize);
    return {&image->gameObject(), text};
}

// The message box: a message above two buttons, OK on the left and Cancel on the right. Owners fill
// it through MsgboxScript and add their own pointer-up handlers to ImgBtnOk and ImgBtnCancel.
engine::GameObject* BuildMsgbox(engine::World& world) {
    engine::GameObject* root = MakeBackdrop(world, "Msgbox");
    auto* box = root->AddComponent<Travane::MsgboxScript>();

    engine::Image* panel = ui::MakeImage(world, root, "ImgPanel", {0, 40}, {920, 720}, "UI/Msgbox/panel");
    engine::GameObject* p = &panel->gameObject();
    engine::Text* msg = ui::MakeText(world, p, "TxtMsg", {0, 110}, {800, 380}, "", kMessageFontSize, kInk);
    CaptionedButton ok = MakeCaptionedButton(world, p, "ImgBtnOk", {-210, -230}, "UI/Msgbox/btn_ok",
                                             "TxtBtnOk", ui::Caption(ui::TextId::BTN_OK));
    CaptionedButton cancel =
        MakeCaptionedButton(world, p, "ImgBtnCancel", {210, -230}, "UI/Msgbox/btn_cancel", "TxtBtnCancel",
                            ui::Caption(ui::TextId::BTN_CANCEL));

    box->ImgBtnOk = ok.button;
    box->ImgBtnCancel = cancel.button;
    box->SetTexts(msg, ok.caption, cancel.caption);
    ui::AddClickSounds(root);
    return root;
}

// The "ads failed" panel: the message (the first text of the tree, which the ad controller fills)
// and two buttons, quit the app or close the panel.
engine::GameObject* BuildAdsFailedPanel(engine::World& world) {
    engine::GameObject* root = MakeBackdrop(world, "PnlAdsFailed");
    auto* script = root->AddComponent<OnAdFailedScript>();

    engine::Image* panel = ui::MakeImage(world, root, "ImgPanel", {0, 40}, {920, 820}, "UI/AdsFailed/panel");
    engine::GameObject* p = &panel->gameObject();
    ui::MakeText(world, p, "TxtMessage", {0, 140}, {800, 420}, "", kMessageFontSize, kInk);
    engine::GameObject* quitButton =
        MakeCaptionedButton(world, p, "BtnQuit", {-210, -260}, "UI/AdsFailed/btn_quit", "Text",
                            ui::Caption(ui::TextId::ADS_QUIT))
            .button;
    engine::GameObject* closeButton =
        MakeCaptionedButton(world, p, "BtnClose", {210, -260}, "UI/AdsFailed/btn_close", "Text",
                            ui::Caption(ui::TextId::ADS_CLOSE))
            .button;
    ui::BindPointerUp(quitButton, script, &OnAdFailedScript::AppQuitEvent, "AppQuitEvent");
    // AdsReloadEvent takes the pressed button, so it is bound with the event's press target.
    auto* trigger = closeButton->AddComponent<engine::EventTrigger>();
    engine::Handle<OnAdFailedScript> target(script);
    trigger->AddEntry(engine::EventTriggerType::PointerUp, "OnAdFailedScript.AdsReloadEvent",
                      [target](const engine::PointerEventData& e) {
                          if (OnAdFailedScript* s = target.Get()) {
                              s->AdsReloadEvent(e.pointerPress.Get());
                          }
                      });
    ui::AddClickSounds(root);
    return root;
}

// The ad object. Its error policy is IGNORE: a player who asked for a reward gets it even when no
// advertisement could be shown, and no box interrupts play when loads fail (docs/content.md).
engine::GameObject* BuildAdMob(engine::World& world) {
    engine::GameObject* root = world.CreateObject(Travane::catalogue::kAdObjectName);
    auto* controller = root->AddComponent<Travane::AdMobControllerScript>();
    controller->ErrorType = Travane::AdMobControllerScript::ADMOB_ERROR_TYPE::IGNORE;
    controller->Loading = world.FindTemplate(kMsgboxPath);
    return root;
}

} // namespace

void RegisterServiceTemplates(engine::World& world) {
    world.RegisterTemplate(kMsgboxPath, BuildMsgbox);
    world.RegisterTemplate(kAdsFailedPath, BuildAdsFailedPanel);
    world.RegisterTemplate(Travane::catalogue::kAdTemplate, BuildAdMob);
}

} // namespace content
