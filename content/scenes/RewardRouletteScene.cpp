// The "StarRoulette" scene: the wheel with six slots and the arrow, the coin counter, the prize and buttons.
#include <cmath>
#include <string>

#include "content/scenes/RewardSceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/rewards/RouletteControlScript.h"
#include "game/rewards/RouletteItemScript.h"
#include "game/state/LanguageScript.h"
#include "game/ui/BtnGameBackScript.h"
#include "game/ui/CoinGetAnimScript.h"
#include "game/ui/UICoinScript.h"

namespace content::reward {

using Travane::LanguageScript;
using Travane::RouletteControlScript;
using Travane::RouletteItemScript;

namespace {

// Assembles the roulette screen: a wheel with slots placed around its centre, a coin counter, a
// hidden prize and the buttons. The roulette's control script and the coin animation both sit on
// the wheel object. The control receives its slots while they are made and the remaining widgets
// at the end, when all of them exist. Stop and one-more presses go to the control, whereas the two
// ways out use back scripts of their own.
constexpr float kWheelY = 130.0f;
constexpr float kWheelSize = 860.0f;
// Distance from the wheel's centre to a slot's centre. A 240-unit frame then reaches 290 + 120 =
// 410 along the vertical axis, inside the wheel's half size of 430. Neighbours 60 degrees apart
// are also 290 from each other, so their frames do not overlap. Recheck both sums when changing a
// size here.
constexpr float kSlotRadius = 290.0f;
// Inside a slot, along its radius: the prize picture outward, its count inward, where the slice is
// wide enough for it and clear of the rim and of the neighbouring slots.
constexpr float kItemOut = 0.0f;
constexpr float kItemSize = 120.0f;
// Measured from the slot's centre towards the hub, so the count stands 290 - 85 = 205 from the
// wheel's centre.
constexpr float kCountIn = 85.0f;
// "START!" stands under the wheel, clear of the needle, over the stop button.
constexpr float kStartY = kWheelY - kWheelSize * 0.5f - 60.0f;

// Slot i sits on the arrow angle 60 * i degrees (0 up, counter-clockwise).
Travane::RouletteItemScript* MakeSlot(engine::World& world, engine::GameObject* wheel, int i) {
    const float rad = static_cast<float>(60.0 * i * 3.14159265358979323846 / 180.0);
    // Unit vector from the hub towards the slot; the minus on the sine makes the order
    // counter-clockwise. Slot 0 gives (0, 1), straight up. Slot 1 gives about (-0.87, 0.5), which
    // puts it at about (-251, 145), up and to the left.
    const engine::Vec2 outward{-std::sin(rad), std::cos(rad)};
    engine::Vec2 pos{outward.x * kSlotRadius, outward.y * kSlotRadius};
    engine::GameObject* slot =
        ui::MakeRect(world, wheel, "RouletteItem" + std::to_string(i), pos, {230, 230});
    AddSound(slot, SOUND_TICK);
    auto* script = slot->AddComponent<RouletteItemScript>();
    engine::Image* frame = ui::MakeImage(world, slot, "ImgFrame", {0, 0}, {240, 240}, SPRITE_ROULETTE_FRAME);
    frame->raycastTarget = false;
    engine::Image* item = ui::MakeImage(world, slot, "ImgItem", {outward.x * kItemOut, outward.y * kItemOut},
                                        {kItemSize, kItemSize});
    item->preserveAspect = true;
    item->raycastTarget = false;
    // The negated direction moves the count towards the hub. Only positions follow the angle and
    // the slot itself is not turned here, so pictures and digits stay upright all round the wheel.
    engine::Text* num = ui::MakeText(world, slot, "TxtNum", {-outward.x * kCountIn, -outward.y * kCountIn},
                                     {150, 64}, "x0", 46, COLOR_TEXT_DARK);
    script->ImgFrame = engine::ObjectHandle(&frame->gameObject());
    script->ImgItem = engine::Handle<engine::Image>(item);
    script->TxtNum = engine::Handle<engine::Text>(num);
    return script;
}

} // namespace

void BuildStarRouletteScene(engine::World& world) {
    engine::GameObject* canvas = ui::MakeCanvas(world, "Canvas");
    MakeBackground(world, canvas);

    ui::MakeText(world, canvas, "TxtTitle", {0, 640}, {1000, 120},
                 LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::STAR_GET_TITLE), 72);

    // Coin counter at the top: the coins of a win fly here.
    ui::MakeImage(world, canvas, "ImgCoinIcon", {-420, 790}, {100, 100}, SPRITE_COIN);
    // Left-aligned so that a growing number extends away from the icon: the text box starts at
    // -180 - 180 = -360, just right of the icon's edge at -370.
    engine::Text* coinText = ui::MakeText(world, canvas, "TxtCoin", {-180, 790}, {360, 110}, "0", 64,
                                          engine::Color::White(), engine::TextAnchor::MiddleLeft);
    auto* coinCounter = coinText->gameObject().AddComponent<Travane::UICoinScript>();

    // The wheel carries the roulette's script and the coin fly animation.
    engine::Image* wheel = ui::MakeImage(world, canvas, "ImgRoulette", {0, kWheelY}, {kWheelSize, kWheelSize},
                                         SPRITE_ROULETTE_WHEEL);
    engine::GameObject* wheelGo = &wheel->gameObject();
    auto* anim = wheelGo->AddComponent<Travane::CoinGetAnimScript>();
    // Looked up by path, so RegisterRewardTemplates has to have run before this scene is built.
    anim->ImgCoinPrefab = world.FindTemplate(PREFAB_ROULETTE_COIN);
    // The coins aim at the counter's text rather than at the coin icon beside it.
    anim->GoalObj =
        engine::Handle<engine::RectTransform>(coinText->gameObject().GetComponent<engine::RectTransform>());
    anim->audioEnd = engine::AudioClips::Load(SOUND_COIN_END);
    anim->CoinScript = engine::Handle<Travane::UICoinScript>(coinCounter);
    auto* control = wheelGo->AddComponent<RouletteControlScript>();
    // MakeSlot has a fixed step of 60 degrees, so the slots close the circle evenly only while
    // ROULETTE_NUM is six. With another count, the step, the slot radius and the sizes need to
    // change together.
    for (int i = 0; i < Travane::GlobalDataScript::ROULETTE_NUM; ++i) {
        control->RItems[i] = engine::Handle<RouletteItemScript>(MakeSlot(world, wheelGo, i));
    }
    // Made after the slots, as a later child of the wheel, so that it is drawn over them. It is
    // centred on the hub.
    engine::Image* arrow =
        ui::MakeImage(world, wheelGo, "ImgArrow", {0, 0}, {110, 330}, SPRITE_ROULETTE_ARROW);
    arrow->raycastTarget = false;

    // The prize, over the wheel: rays, the prize picture with its count.
    engine::Image* effect = ui::MakeImage(world, canvas, "Effect", {0, kWheelY}, {1000, 1000}, SPRITE_EFFECT);
    effect->raycastTarget = false;
    effect->gameObject().SetActive(false);
    engine::Image* prize = ui::MakeImage(world, canvas, "ImgSelectItem", {0, kWheelY}, {380, 380});
    prize->preserveAspect = true;
    AddSound(&prize->gameObject(), SOUND_GRANT);
    engine::Text* prizeNum =
        ui::MakeText(world, &prize->gameObject(), "TxtSelectNum", {0, -250}, {400, 110}, "x0", 80);
    // Hiding the picture hides its count as well, because TxtSelectNum is its child. The rays are
    // a separate canvas object and have to be switched on and off on their own.
    prize->gameObject().SetActive(false);

    // kStartY works out as 130 - 430 - 60 = -360. With a height of 100 the caption ends at -410,
    // 10 units above the top of the stop button at -420.
    engine::Text* startCaption = ui::MakeText(world, canvas, "TxtRouletteStart", {0, kStartY}, {900, 100},
                                              ui::Caption(ui::TextId::ROULETTE_START), 90, COLOR_GOLD);

    engine::Button* stop = ui::MakeButton(world, canvas, "ImgStopBtn", {0, -520}, {520, 200}, SPRITE_BUTTON,
                                          ui::Caption(ui::TextId::ROULETTE_STOP));
    // Occupies the same place as the stop button and is wider, so it covers that button whenever
    // both are shown. Neither is hidden here; the control holds handles to both.
    engine::Button* oneMore = ui::MakeButton(world, canvas, "ImgOnemoreBtn", {0, -520}, {640, 200},
                                             SPRITE_BUTTON_AD, ui::Caption(ui::TextId::ROULETTE_ONE_MORE));
    engine::Text* noThanks =
        MakeTextButton(world, canvas, "TxtNoThanks", {0, -720}, {480, 130},
                       LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::NO_THANK_YOU));
    engine::Button* back = ui::MakeButton(world, canvas, "ImgBackBtn", {-400, -720}, {200, 140},
                                          SPRITE_BUTTON_BACK, ui::Caption(ui::TextId::BTN_BACK));

    control->ImgArrow = engine::ObjectHandle(&arrow->gameObject());
    control->Effect = engine::ObjectHandle(&effect->gameObject());
    control->ImgSelectItem = engine::ObjectHandle(&prize->gameObject());
    control->ImgStopBtn = engine::ObjectHandle(&stop->gameObject());
    control->ImgOnemoreBtn = engine::ObjectHandle(&oneMore->gameObject());
    control->TxtSelectNum = engine::Handle<engine::Text>(prizeNum);
    control->TxtNoThanks = engine::ObjectHandle(&noThanks->gameObject());
    control->ImgBackBtn = engine::ObjectHandle(&back->gameObject());
    control->TxtRouletteStart = engine::ObjectHandle(&startCaption->gameObject());

    ui::BindPointerUp(&stop->gameObject(), control, &RouletteControlScript::PointerUpStop, "PointerUpStop");
    ui::BindPointerUp(&oneMore->gameObject(), control, &RouletteControlScript::PointerUpOnemore,
                      "PointerUpOnemore");
    // Both exits run the same handler, each on its own script instance, so a press here does not
    // pass through the roulette's control.
    for (engine::GameObject* leave : {&noThanks->gameObject(), &back->gameObject()}) {
        AddSound(leave, SOUND_CLICK);
        auto* backScript = leave->AddComponent<Travane::BtnGameBackScript>();
        ui::BindPointerUp(leave, backScript, &Travane::BtnGameBackScript::PointerUpUI, "PointerUpUI");
    }
}

} // namespace content::reward
