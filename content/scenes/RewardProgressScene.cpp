// The "ProgressResult" scene: congratulation, the reward icon and amount, "get" and "no thanks".
#include "content/scenes/RewardSceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/rewards/ProgressResultScript.h"
#include "game/rewards/RewardMotionScript.h"
#include "game/state/LanguageScript.h"

namespace content::reward {

using Travane::LanguageScript;
using Travane::ProgressResultScript;

// Lays out the congratulation screen on one canvas and then wires it up. ProgressResultScript sits
// on the reward icon and reaches the other widgets through handles, which are filled in at the
// end, once the last widget exists. Presses on both buttons go straight to that script, while a
// separate motion script on the same icon takes care of the rays and the rocking.
void BuildProgressResultScene(engine::World& world) {
    engine::GameObject* canvas = ui::MakeCanvas(world, "Canvas");
    MakeBackground(world, canvas);

    ui::MakeText(world, canvas, "TxtTitle", {0, 760}, {1000, 140},
                 LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::PROGRESS_COMPLETE), 72);
    engine::Image* congra = ui::MakeImage(world, canvas, "ImgCongra", {0, 500}, {860, 260}, SPRITE_CONGRA);
    congra->preserveAspect = true;
    // Shares the spot {0, 500} with ImgCongra, so the two overlap if shown together. Neither is
    // hidden here; the script gets a handle to each.
    engine::Text* skinGet = ui::MakeText(world, canvas, "TxtSkinGet", {0, 500}, {1000, 200},
                                         LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::ITEM_GET), 68);
    AddSound(&skinGet->gameObject(), SOUND_GRANT);

    // Turning rays behind the reward, which rocks gently.
    engine::Image* rays = ui::MakeImage(world, canvas, "ImgRewardRays", {0, 80}, {660, 660}, SPRITE_EFFECT);
    rays->raycastTarget = false;
    // The reward icon carries the screen's script.
    engine::Image* icon = ui::MakeImage(world, canvas, "ImgReward", {0, 80}, {440, 440});
    auto* motion = icon->gameObject().AddComponent<Travane::RewardMotionScript>();
    motion->Rays = engine::ObjectHandle(&rays->gameObject());
    // The icon is its own wobble target, so a child of it would move along. TxtNum is parented to
    // the canvas instead and keeps still.
    motion->Wobble = engine::ObjectHandle(&icon->gameObject());
    icon->preserveAspect = true;
    auto* script = icon->gameObject().AddComponent<ProgressResultScript>();
    engine::Text* num = ui::MakeText(world, canvas, "TxtNum", {0, -200}, {500, 130}, "x1", 80);

    engine::Button* get = ui::MakeButton(world, canvas, "ImgGetBtn", {0, -460}, {640, 200}, SPRITE_BUTTON_AD,
                                         LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::OPEN));
    engine::Text* noThanks =
        MakeTextButton(world, canvas, "TxtNoThanks", {0, -700}, {520, 140},
                       LanguageScript::GetStr(LanguageScript::eDISPLAY_NO::NO_THANK_YOU));

    // These wait until here because the script is added before the count and both buttons are
    // made.
    script->TxtNum = engine::Handle<engine::Text>(num);
    script->ImgCongra = engine::ObjectHandle(&congra->gameObject());
    script->TxtSkinGet = engine::ObjectHandle(&skinGet->gameObject());
    script->ImgGetBtn = engine::ObjectHandle(&get->gameObject());
    script->TxtNoThanks = engine::ObjectHandle(&noThanks->gameObject());
    ui::BindPointerUp(&get->gameObject(), script, &ProgressResultScript::PointerUpGet, "PointerUpGet");
    ui::BindPointerUp(&noThanks->gameObject(), script, &ProgressResultScript::PointerUpNoThanks,
                      "PointerUpNoThanks");
}

} // namespace content::reward
