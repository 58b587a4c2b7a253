// The "ItemCollection" scene: the skin grid and preview, the two gachas, the back button and the debug panel.
#include <string>

#include "content/scenes/RewardSceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/rewards/CollectionDebugScript.h"
#include "game/rewards/GachaFeedbackScript.h"
#include "game/rewards/GridLayoutScript.h"
#include "game/rewards/ItemCollectionControlScript.h"
#include "game/rewards/ItemCollectionScrollViewScript.h"
#include "game/rewards/ItemGachaScript.h"
#include "game/rewards/RewardMotionScript.h"
#include "game/state/LanguageScript.h"
#include "game/ui/BtnGameBackScript.h"
#include "game/ui/UICoinScript.h"

namespace content::reward {

using Travane::CollectionDebugScript;
using Travane::ItemGachaScript;
using Travane::LanguageScript;

namespace {

// Both gacha buttons get the same position and size, so they lie exactly on top of each other and
// only one is meant to show at a time. The caption position is a parameter because the coin button
// needs room for a price row below its caption. Unlike MakePanelButton, this adds no click sound.
engine::Button* MakeGachaButton(engine::World& world, engine::GameObject* canvas, const char* name,
                                std::string_view sprite, std::string caption, engine::Vec2 captionPos) {
    engine::Button* button = ui::MakeButton(world, canvas, name, {0, -560}, {640, 200}, sprite);
    ui::MakeText(world, &button->gameObject(), "Text", captionPos, {600, 90}, std::move(caption), 56);
    return button;
}

// Called once per gacha button with the same ray, filter and preview, so the two scripts drive one
// shared set of roll objects. The script is returned because the caller still has to bind its
// handler and, for the coin gacha, set the price text.
ItemGachaScript* AddGacha(engine::GameObject* button, engine::GameObject* effectRay,
                          engine::GameObject* filter, engine::Image* preview) {
    // No clip is set on this source; the select and get sounds go to the script's own fields
    // below.
    engine::AudioSource* audio = button->AddComponent<engine::AudioSource>();
    (void)audio;
    auto* gacha = button->AddComponent<ItemGachaScript>();
    gacha->GachaParent = engine::ObjectHandle(button);
    gacha->EffectRay = engine::ObjectHandle(effectRay);
    gacha->PnlFilter = engine::ObjectHandle(filter);
    gacha->ImgGachaItemSelect = engine::Handle<engine::Image>(preview);
    gacha->AcpGachaSelect = engine::AudioClips::Load(SOUND_GACHA_SELECT);
    gacha->AcpGachaGet = engine::AudioClips::Load(SOUND_GACHA_GET);
    return gacha;
}

// A labelled number field of the debug panel.
engine::InputField* MakeInput(engine::World& world, engine::GameObject* panel, const char* name,
                              const char* label, float y) {
    // Skipping the first three characters swaps the prefix, so "IptCoin" gives the label
    // "LblCoin". The name must therefore be at least three characters long, or the pointer runs
    // past its end.
    ui::MakeText(world, panel, std::string("Lbl") + (name + 3), {-240, y}, {360, 120}, label, 52,
                 COLOR_TEXT_DARK, engine::TextAnchor::MiddleRight);
    engine::Image* box = ui::MakeImage(world, panel, name, {190, y}, {440, 120}, {}, engine::Color::White());
    auto* field = box->gameObject().AddComponent<engine::InputField>();
    field->contentType = engine::InputField::ContentType::IntegerNumber;
    // Eleven characters are just enough for -2147483648. The limit bounds the length and not the
    // value, so 99999999999 can be typed as well.
    field->characterLimit = 11;
    // The text is a child of the box and 40 units narrower, which leaves a margin of 20 on the
    // left and right.
    engine::Text* text = ui::MakeText(world, &box->gameObject(), "Text", {0, 0}, {400, 110}, "", 52,
                                      COLOR_TEXT_DARK, engine::TextAnchor::MiddleLeft);
    field->textComponent = engine::Handle<engine::Text>(text);
    return field;
}

engine::Button* MakePanelButton(engine::World& world, engine::GameObject* panel, const char* name,
                                engine::Vec2 pos, std::string caption) {
    engine::Button* button =
        ui::MakeButton(world, panel, name, pos, {400, 130}, SPRITE_BUTTON, std::move(caption));
    AddSound(&button->gameObject(), SOUND_CLICK);
    return button;
}

// Creates the backdrop, the script's object and the panel as siblings on the canvas, in that
// order, so the panel draws over the backdrop. The scene builder later finds "CollectionDebug" and
// "PnlDebugBG" by name, so renaming either one means changing it there too.
void BuildDebugPanel(engine::World& world, engine::GameObject* canvas) {
    engine::Image* bg = ui::MakeImage(world, canvas, "PnlDebugBG", {0, 0}, {1080, 1920}, {}, COLOR_DIM);
    (void)bg;
    // An empty rect that only carries the script. It stays outside PnlDebug so that deactivating
    // the panel does not take the script with it.
    engine::GameObject* control = ui::MakeRect(world, canvas, "CollectionDebug", {0, 0}, {0, 0});
    auto* debug = control->AddComponent<CollectionDebugScript>();

    engine::Image* panelImage = ui::MakeImage(world, canvas, "PnlDebug", {0, 0}, {960, 1500}, SPRITE_PANEL);
    engine::GameObject* pnl = &panelImage->gameObject();
    ui::MakeText(world, pnl, "TxtDebugTitle", {0, 650}, {900, 110}, "DEBUG", 64, COLOR_TEXT_DARK);
    // The input rows step down by 140 from 510 to -50; with boxes 120 high that leaves 20 units
    // between them.
    debug->IptCoin = engine::Handle<engine::InputField>(MakeInput(world, pnl, "IptCoin", "Coin", 510));
    debug->IptStar = engine::Handle<engine::InputField>(MakeInput(world, pnl, "IptStar", "Star", 370));
    debug->IptLevel = engine::Handle<engine::InputField>(MakeInput(world, pnl, "IptLevel", "Level", 230));
    debug->IptProgress =
        engine::Handle<engine::InputField>(MakeInput(world, pnl, "IptProgress", "Progress", 90));
    debug->IptTutorial =
        engine::Handle<engine::InputField>(MakeInput(world, pnl, "IptTutorial", "Tutorial", -50));

    // The buttons form two columns at x = -220 and 220. At 400 wide they span -420 to -20 and 20
    // to 420, inside the panel's half width of 480. Rows are again 140 apart.
    engine::Button* language = MakePanelButton(world, pnl, "BtnLanguage", {-220, -200}, "日本語");
    // The ad-skip toggle: a box with a checkmark and its label.
    engine::Image* toggleBox = ui::MakeImage(world, pnl, "TglAdSkip", {220, -200}, {400, 130}, SPRITE_BUTTON);
    auto* toggle = toggleBox->gameObject().AddComponent<engine::Toggle>();
    engine::Image* mark =
        ui::MakeImage(world, &toggleBox->gameObject(), "Checkmark", {-140, 0}, {90, 90}, SPRITE_CHECKMARK);
    // The mark lies on top of the toggle's box and must not take the pointer from it.
    mark->raycastTarget = false;
    toggle->checkmark = engine::ObjectHandle(&mark->gameObject());
    ui::MakeText(world, &toggleBox->gameObject(), "Label", {50, 0}, {280, 110}, "Ad skip", 48);

    engine::Button* ok = MakePanelButton(world, pnl, "BtnOk", {-220, -340}, "OK");
    engine::Button* close = MakePanelButton(world, pnl, "BtnClose", {220, -340}, "Close");
    engine::Button* init = MakePanelButton(world, pnl, "BtnInitGacha", {-220, -480}, "Reset items");
    engine::Button* open = MakePanelButton(world, pnl, "BtnOpenGacha", {220, -480}, "Open items");
    engine::Text* ver = ui::MakeText(world, pnl, "txtVer", {0, -640}, {900, 90}, "", 44, COLOR_TEXT_DARK);

    debug->Pnl = engine::ObjectHandle(pnl);
    debug->BtnLanguage = engine::ObjectHandle(&language->gameObject());
    debug->txtVer = engine::Handle<engine::Text>(ver);
    debug->TglAdSkip = engine::Handle<engine::Toggle>(toggle);
    // All five handlers go to the one script instance created above. The toggle gets no handler
    // here; the script reaches it through its TglAdSkip handle.
    ui::BindPointerUp(&ok->gameObject(), debug, &CollectionDebugScript::OnClickBtnOk, "OnClickBtnOk");
    ui::BindPointerUp(&close->gameObject(), debug, &CollectionDebugScript::OnClickBtnClose,
                      "OnClickBtnClose");
    ui::BindPointerUp(&init->gameObject(), debug, &CollectionDebugScript::OnClickBtnInitGacha,
                      "OnClickBtnInitGacha");
    ui::BindPointerUp(&open->gameObject(), debug, &CollectionDebugScript::OnClickBtnOpenGacha,
                      "OnClickBtnOpenGacha");
    ui::BindPointerUp(&language->gameObject(), debug, &CollectionDebugScript::OnClickBtnLanguage,
                      "OnClickBtnLanguage");
    // Done last, once the children are built and wired. Only the panel is hidden here; the
    // backdrop is left as it is and handed to the collection control at the end of the scene
    // build.
    pnl->SetActive(false);
}

} // namespace

// Builds the scene back to front, since later objects draw over earlier ones: page and buttons,
// then the filter, then rays and preview, then the feedback texts and the debug panel. Moving a
// block changes what covers what. Scripts are wired as soon as the objects they point to exist,
// which is why some fields are set well after their script is added.
void BuildItemCollectionScene(engine::World& world) {
    engine::GameObject* canvas = ui::MakeCanvas(world, "Canvas");
    MakeBackground(world, canvas);

    ui::MakeText(world, canvas, "TxtTitle", {-60, 800}, {420, 110}, ui::Caption(ui::TextId::COLLECTION_TITLE),
                 64);
    ui::MakeImage(world, canvas, "ImgCoinIcon", {250, 800}, {90, 90}, SPRITE_COIN);
    // Left-aligned so the number stays next to the icon whatever its length: the icon ends at x =
    // 295 and the text starts at 310. Its right edge, 530, is just inside the canvas edge at 540.
    engine::Text* coinText = ui::MakeText(world, canvas, "TxtCoin", {420, 800}, {220, 110}, "0", 60,
                                          engine::Color::White(), engine::TextAnchor::MiddleLeft);
    coinText->gameObject().AddComponent<Travane::UICoinScript>();

    // The grid: cells are created under "Content" in item-list order and laid out three to a row.
    engine::Image* scroll =
        ui::MakeImage(world, canvas, "ScrollView", {0, -40}, {1000, 620}, SPRITE_PANEL, {1, 1, 1, 0.9f});
    engine::GameObject* content = ui::MakeRect(world, &scroll->gameObject(), "Content", {0, 0}, {1000, 620});
    auto* grid = content->AddComponent<Travane::GridLayoutScript>();
    // Three cells of 280 and two gaps of 40 take 920 of the 1000 units of width. Downwards, 20 of
    // padding, two rows of 280 and one gap of 20 make 600 of 620, so two full rows fit. Change
    // these numbers together with the size of the scroll view.
    grid->columns = 3;
    grid->cellSize = {280, 280};
    grid->spacing = {40, 20};
    grid->paddingTop = 20;
    auto* scrollView = scroll->gameObject().AddComponent<Travane::ItemCollectionScrollViewScript>();
    scrollView->RContent =
        engine::Handle<engine::RectTransform>(content->GetComponent<engine::RectTransform>());
    scrollView->ImgItemFramePrefab = world.FindTemplate(PREFAB_ITEM_FRAME);

    // The two gachas; the collection control shows one of them.
    engine::Button* gachaBtn =
        MakeGachaButton(world, canvas, "ImgGacha", SPRITE_BUTTON,
                        LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::LOTTERY), {0, 40});
    // The price row fills the lower part of the button: the caption covers y = -5 to 85 and the
    // price text -85 to -5. The icon ignores the pointer so that a press on it still counts for
    // the button.
    ui::MakeImage(world, &gachaBtn->gameObject(), "ImgPriceCoin", {-90, -45}, {70, 70}, SPRITE_COIN)
        ->raycastTarget = false;
    engine::Text* price = ui::MakeText(world, &gachaBtn->gameObject(), "TxtGachaPrice", {60, -45}, {240, 80},
                                       "0", 56, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    // There is no price row on this button, so its caption sits at mid height, moved 40 units to
    // the right.
    engine::Button* gachaReBtn =
        MakeGachaButton(world, canvas, "ImgGachaRe", SPRITE_BUTTON_AD,
                        LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::LOTTERY), {40, 0});

    engine::Button* back = ui::MakeButton(world, canvas, "ImgBackBtn", {-380, -760}, {240, 140},
                                          SPRITE_BUTTON_BACK, ui::Caption(ui::TextId::BTN_BACK));
    AddSound(&back->gameObject(), SOUND_CLICK);
    auto* backScript = back->gameObject().AddComponent<Travane::BtnGameBackScript>();
    ui::BindPointerUp(&back->gameObject(), backScript, &Travane::BtnGameBackScript::PointerUpUI,
                      "PointerUpUI");

    // The press handler is bound further down, because the script that receives it is only created
    // by BuildDebugPanel. Being older than the filter, this entry is covered while the filter
    // shows.
    engine::Image* debugEntry =
        ui::MakeImage(world, canvas, "ImgDebug", {-440, 800}, {140, 140}, SPRITE_DEBUG);

    // While a roll runs the filter covers everything but the preview and its rays.
    engine::Image* filter = ui::MakeImage(world, canvas, "PnlFilter", {0, 0}, {1080, 1920}, {}, COLOR_DIM);
    // Must come after the filter and before the preview, to draw between them. Its square reaches
    // from y = 120 to 880 and overlaps the grid, whose top is at 270, so without the next line it
    // would take presses meant for the upper cells.
    engine::Image* ray = ui::MakeImage(world, canvas, "EffectRay", {0, 500}, {760, 760}, SPRITE_EFFECT);
    ray->raycastTarget = false;
    engine::Image* preview = ui::MakeImage(world, canvas, "ImgSelectItem", {0, 500}, {400, 400});
    // The box is square and gets no sprite here; a picture of other proportions is fitted into it
    // and not stretched.
    preview->preserveAspect = true;
    preview->raycastTarget = false;
    // Set only now because the preview has to be created after the filter, long after the scroll
    // view. The grid and both gachas share this one image.
    scrollView->ImgSelectItem = engine::Handle<engine::Image>(preview);

    ItemGachaScript* coinGacha =
        AddGacha(&gachaBtn->gameObject(), &ray->gameObject(), &filter->gameObject(), preview);
    coinGacha->TxtGachaPrice = engine::Handle<engine::Text>(price);
    ItemGachaScript* adGacha =
        AddGacha(&gachaReBtn->gameObject(), &ray->gameObject(), &filter->gameObject(), preview);
    // Both buttons carry the same script type; the bound method, together with the price text, is
    // what tells the coin gacha from the ad gacha.
    ui::BindPointerUp(&gachaBtn->gameObject(), coinGacha, &ItemGachaScript::PointerUpGacha, "PointerUpGacha");
    ui::BindPointerUp(&gachaReBtn->gameObject(), adGacha, &ItemGachaScript::PointerUpGachaRe,
                      "PointerUpGachaRe");

    // The gachas' feedback: the coin gacha greyed while the coins are short, a refused press that
    // shakes and says so, and the won skin's reveal over turning rays.
    engine::Text* shortText = ui::MakeText(world, canvas, "TxtGachaShort", {0, -410}, {700, 70},
                                           ui::Caption(ui::TextId::GACHA_SHORT), 46, COLOR_WARNING);
    // Lies at y = 285 to 375 and so overlaps the lower edge of the preview, which starts at 300.
    // It is created later and therefore stays readable on top.
    engine::Text* newSkin = ui::MakeText(world, canvas, "TxtNewSkin", {0, 330}, {700, 90},
                                         ui::Caption(ui::TextId::GACHA_NEW_SKIN), 72, COLOR_GOLD);
    // One reveal on the preview serves both gachas, as there is only one preview and one set of
    // rays.
    auto* reveal = preview->gameObject().AddComponent<Travane::RewardMotionScript>();
    reveal->Rays = engine::ObjectHandle(&ray->gameObject());
    reveal->Wobble = engine::ObjectHandle(&preview->gameObject());
    reveal->WobbleAngle = 0.0f; // the preview only pops
    // Each button is paired with its own gacha, while the texts, the reveal and the deny sound are
    // common to both.
    for (auto [button, gacha] : {std::pair{gachaBtn, coinGacha}, std::pair{gachaReBtn, adGacha}}) {
        auto* feedback = button->gameObject().AddComponent<Travane::GachaFeedbackScript>();
        feedback->Gacha = engine::Handle<ItemGachaScript>(gacha);
        feedback->TxtShort = engine::ObjectHandle(&shortText->gameObject());
        feedback->TxtNewSkin = engine::ObjectHandle(&newSkin->gameObject());
        feedback->Reveal = engine::Handle<Travane::RewardMotionScript>(reveal);
        feedback->Deny = engine::AudioClips::Load(SOUND_DENY);
        // This is a second pointer-up binding on the button, next to the gacha's own. The method
        // is the same for both buttons because the Gacha field already says which one was pressed.
        ui::BindPointerUp(&button->gameObject(), feedback, &Travane::GachaFeedbackScript::PointerUpGacha,
                          "PointerUpGacha");
    }

    BuildDebugPanel(world, canvas);
    // The lookup result is used unchecked, so BuildDebugPanel must have run first and the name
    // must match the one given there.
    auto* debug = world.Find("CollectionDebug")->GetComponent<CollectionDebugScript>();
    ui::BindPointerUp(&debugEntry->gameObject(), debug, &CollectionDebugScript::PointerUpImgDebug,
                      "PointerUpImgDebug");

    // Comes last because the control points at both gacha buttons, the debug entry and the debug
    // backdrop, which must all exist by now.
    engine::GameObject* controlGo = ui::MakeRect(world, canvas, "ItemCollectionControl", {0, 0}, {0, 0});
    auto* control = controlGo->AddComponent<Travane::ItemCollectionControlScript>();
    control->ImgGachaRe = engine::ObjectHandle(&gachaReBtn->gameObject());
    control->ImgGacha = engine::ObjectHandle(&gachaBtn->gameObject());
    control->ImgDebug = engine::ObjectHandle(&debugEntry->gameObject());
    control->PnlDebugBG = engine::ObjectHandle(world.Find("PnlDebugBG"));
}

} // namespace content::reward
