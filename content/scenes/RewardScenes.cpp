// The reward scenes: "ProgressResult", "StarRoulette" and "ItemCollection", and their templates.
#include "content/scenes/RewardSceneParts.h"
#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "game/rewards/ItemControlScript.h"

namespace content {

namespace reward {

// Registers the reward scenes and their object templates with the world, and holds the small
// helpers that the scene builders share. Registration only stores builder functions: a scene's
// widgets come into being when its builder runs, followed by a pass that adds click sounds to the
// finished canvas. Templates are registered ahead of the scenes, since a scene builder may look
// one up by path.
void MakeBackground(engine::World& world, engine::GameObject* canvas) {
    ui::MakeImage(world, canvas, "ImgBackground", {0, 0}, {1080, 1920}, {}, COLOR_BACKGROUND);
}

engine::Text* MakeTextButton(engine::World& world, engine::GameObject* parent, std::string name,
                             engine::Vec2 pos, engine::Vec2 size, std::string text, int fontSize) {
    engine::Text* label = ui::MakeText(world, parent, std::move(name), pos, size, std::move(text), fontSize);
    // Set explicitly because a press handler bound to this label needs the text itself to be hit
    // by the pointer.
    label->raycastTarget = true;
    return label;
}

// Adds a new source on each call instead of reusing one, so a second call on the same object
// leaves it with two. The clip is only loaded and assigned; playing it is up to others.
engine::AudioSource* AddSound(engine::GameObject* object, std::string_view clip) {
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load(clip);
    return source;
}

void RegisterRewardTemplates(engine::World& world) {
    // A coin that flies from the roulette to its coin counter.
    world.RegisterTemplate(PREFAB_ROULETTE_COIN, [](engine::World& w) {
        // A null parent makes the coin a root object, so whoever creates one has to place it in a
        // canvas.
        engine::Image* coin = ui::MakeImage(w, nullptr, "ImgRouletteCoin", {0, 0}, {90, 90}, SPRITE_COIN);
        coin->raycastTarget = false;
        AddSound(&coin->gameObject(), SOUND_COIN);
        return &coin->gameObject();
    });
    // One cell of the collection grid: background, the skin's picture, the selection frame on top.
    world.RegisterTemplate(PREFAB_ITEM_FRAME, [](engine::World& w) {
        engine::Image* cell = ui::MakeImage(w, nullptr, "ImgItemFrame", {0, 0}, {280, 280}, SPRITE_ITEM_CELL);
        engine::GameObject* go = &cell->gameObject();
        AddSound(go, SOUND_CLICK);
        auto* control = go->AddComponent<Travane::ItemControlScript>();
        engine::Image* item = ui::MakeImage(w, go, "ImgItem", {0, 0}, {220, 220});
        item->preserveAspect = true;
        engine::Image* select = ui::MakeImage(w, go, "ImgSelect", {0, 0}, {280, 280}, SPRITE_ITEM_SELECT);
        // The frame covers the whole 280 x 280 cell and lies on top, so it must let the pointer
        // through to what is beneath it.
        select->raycastTarget = false;
        // The handles refer to children made in this same run, so each cell built here controls
        // its own picture and frame.
        control->ImgItem = engine::Handle<engine::Image>(item);
        control->ImgSelect = engine::ObjectHandle(&select->gameObject());
        ui::BindPointerUp(go, control, &Travane::ItemControlScript::PointerUpSelectItem,
                          "PointerUpSelectItem");
        return go;
    });
}

} // namespace reward

void RegisterRewardScenes(engine::World& world) {
    reward::RegisterRewardTemplates(world);
    world.RegisterScene(Travane::catalogue::kSceneProgressResult, [](engine::World& w) {
        reward::BuildProgressResultScene(w);
        // Has to follow the builder, which creates the object looked up here. Renaming the canvas
        // in a builder would break this lookup.
        ui::AddClickSounds(w.Find("Canvas"));
    });
    world.RegisterScene(Travane::catalogue::kSceneStarRoulette, [](engine::World& w) {
        reward::BuildStarRouletteScene(w);
        ui::AddClickSounds(w.Find("Canvas"));
    });
    world.RegisterScene(Travane::catalogue::kSceneItemCollection, [](engine::World& w) {
        reward::BuildItemCollectionScene(w);
        ui::AddClickSounds(w.Find("Canvas"));
    });
}

} // namespace content
