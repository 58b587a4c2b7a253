// Puzzle objects and templates of the game scene: stages, vehicles, effects, drag arrows, piece buttons.
#include "content/scenes/SceneParts.h"

#include <array>
#include <optional>
#include <string>

#include "content/looks/GameLooks.h"
#include "content/scenes/SkinFile.h"
#include "content/scenes/UiBuilder.h"
#include "content/stages/StageBuilder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "game/puzzle/PieceControllerScript.h"
#include "game/puzzle/SwipeHintScript.h"
#include "game/puzzle/TutorialHandScript.h"
#include "game/stage/PieceParentScript.h"
#include "game/ui/ClickSoundScript.h"
#include "game/vehicle/PlayerScript.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
namespace paths = stages::paths;

namespace {

struct EffectDef {
    const char* path;
    const char* effect;
    bool looping;
    float duration;
};

// Short-lived effects are destroyed by their users after a fixed delay; the looping ones stay until
// their stage goes.
constexpr EffectDef kEffects[] = {
    {paths::kPassEffect, looks::kPass, false, 0.5f},
    {paths::kExplosion, looks::kExplosion, false, 3.0f},
    {paths::kSmoke, looks::kSmoke, true, 5.0f},
    {paths::kFireLoop, looks::kFireLoop, true, 5.0f},
    {paths::kFireBurst, looks::kFireBurst, false, 3.0f},
    {paths::kWaterSplash, looks::kWaterSplash, false, 2.0f},
    {paths::kExtinguished, looks::kExtinguished, true, 5.0f},
};

// One fire engine per skin: the same build, each with the model look and colours of its skin file.
GameObject* BuildVehicle(World& w, int skin, const SkinDef& def) {
    GameObject* root = w.CreateObject("Player" + std::to_string(skin));
    root->SetTag("Player");
    root->SetLayer(engine::Layer::IgnoreRaycast);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(false);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetSize({0.6f, 0.6f, 0.5f});
    box->SetCenter({0, 0, -0.25f});
    root->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 0.6f});
    auto* sound = root->AddComponent<engine::AudioSource>();
    sound->loop = false;

    // The model: heading 0 faces +Y, the cab leads; materials body, cab, trim.
    GameObject* model = w.CreateObject("Body", &root->transform());
    auto* shown = model->AddComponent<engine::MeshRenderer>();
    shown->mesh.kind = engine::MeshKind::Model;
    shown->mesh.modelName = def.model;
    shown->mesh.size = {0.56f, 0.86f, 0.52f};
    shown->SetSharedMaterials({engine::Materials::Load(def.body), engine::Materials::Load(def.cab),
                               engine::Materials::Load(def.trim)});

    GameObject* water = w.CreateObject("Water", &root->transform());
    water->transform().SetLocalPosition({0, 0, -0.5f});
    auto* jet = water->AddComponent<engine::ParticleSystem>();
    jet->effect = looks::kWaterJet;
    jet->looping = true;
    auto* stream = water->AddComponent<engine::MeshRenderer>();
    stream->mesh.kind = engine::MeshKind::Box;
    stream->mesh.size = {0.08f, 1.0f, 0.08f};
    stream->SetSharedMaterial(engine::Materials::Load("Materials/Water"));

    auto* player = root->AddComponent<PlayerScript>();
    player->MoveSpeed = 100.0f;
    player->Water = water;
    player->Effect = w.FindTemplate(paths::kExplosion);
    player->EffectSmoke = w.FindTemplate(paths::kSmoke);
    player->Explosion =
        std::const_pointer_cast<engine::AudioClip>(engine::AudioClips::Load("Sound/explosion"));
    player->Siren = std::const_pointer_cast<engine::AudioClip>(engine::AudioClips::Load("Sound/siren"));
    return root;
}

// The drag arrow of a piece button: a picture only, so drops fall through it to what lies below.
GameObject* BuildDragArrow(World& w, int direction) {
    GameObject* go = w.CreateObject("Arrow" + std::to_string(direction));
    go->SetLayer(engine::Layer::UI);
    go->AddComponent<engine::RectTransform>()->size = {220, 220};
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = engine::Sprites::Load("ArrowSprite/" + std::to_string(direction));
    image->raycastTarget = false;
    image->color = {1, 1, 1, 0.85f};
    return go;
}

engine::Image* PassiveImage(World& w, GameObject* parent, std::string name, Vec2 pos, Vec2 size,
                            std::string_view sprite, engine::Color color = engine::Color::White()) {
    engine::Image* image = ui::MakeImage(w, parent, std::move(name), pos, size, sprite, color);
    image->raycastTarget = false;
    return image;
}

// The long-press selector: child 0 shows the current direction, children 1..4 the arrows UP, DOWN,
// LEFT, RIGHT (direction + 1), each with a child "Image". The children's own images (the slots the
// script sizes and tints) are not drawn: only the arrows show, without a square behind them.
GameObject* BuildSelector(World& w) {
    GameObject* root = ui::MakeRect(w, nullptr, "LongPressArrowDirection", {0, 0}, {460, 460});
    engine::Image* current = PassiveImage(w, root, "Current", {0, 0}, {100, 100}, {}, {1, 1, 1, 0.6f});
    current->SetEnabled(false);
    PassiveImage(w, &current->gameObject(), "Image", {0, 0}, {80, 80}, {});
    const std::array<const char*, 4> names{"Up", "Down", "Left", "Right"};
    const std::array<Vec2, 4> at{Vec2{0, 160}, Vec2{0, -160}, Vec2{-160, 0}, Vec2{160, 0}};
    for (int d = 0; d < 4; ++d) {
        engine::Image* slot = PassiveImage(w, root, names[static_cast<size_t>(d)], at[static_cast<size_t>(d)],
                                           {100, 100}, {}, {1, 1, 1, 1});
        slot->SetEnabled(false);
        PassiveImage(w, &slot->gameObject(), "Image", {0, 0}, {100, 100}, "ArrowSprite/" + std::to_string(d));
    }
    return root;
}

GameObject* BuildTapPopup(World& w) {
    GameObject* root = ui::MakeRect(w, nullptr, "TapArrowDirection", {0, 0}, {200, 200});
    engine::Image* frame = PassiveImage(w, root, "Frame", {0, 0}, {150, 150}, {}, {1, 1, 1, 0.6f});
    frame->SetEnabled(false);
    PassiveImage(w, &frame->gameObject(), "Image", {0, 0}, {150, 150}, {});
    return root;
}

} // namespace

void RegisterPuzzleTemplates(World& world) {
    for (const EffectDef& e : kEffects) {
        world.RegisterTemplate(e.path, [e](World& w) {
            GameObject* go = w.CreateObject(e.effect);
            go->SetLayer(engine::Layer::IgnoreRaycast);
            auto* ps = go->AddComponent<engine::ParticleSystem>();
            ps->effect = e.effect;
            ps->looping = e.looping;
            ps->duration = e.duration;
            return go;
        });
    }
    // Each skin file is read once, here; a broken one is reported and its skin drawn as a plain
    // ladder truck in its numbered materials, so the game still plays.
    const engine::Looks& shownLooks = world.Subsystem_<engine::Looks>();
    const int skins = Travane::catalogue::SkinCount();
    for (int skin = 1; skin <= skins; ++skin) {
        std::string error;
        std::optional<SkinDef> def = LoadSkin(skin, error);
        if (def && shownLooks.Model(def->model) == nullptr) {
            error = std::string(Travane::catalogue::kSkinPrefabPrefix) + std::to_string(skin) +
                    Travane::catalogue::kSkinExtension + ": the model \"" + def->model + "\" has no look";
            def.reset();
        }
        if (!def) {
            engine::log::Error("Skin " + std::to_string(skin) + ": " + error);
            const std::string m = "Materials/Player" + std::to_string(skin);
            def = SkinDef{looks::kFireEngineLadder, m + "Body", m + "Cab", m + "Trim"};
        }
        world.RegisterTemplate(Travane::catalogue::kSkinPrefabPrefix + std::to_string(skin),
                               [skin, def = *def](World& w) { return BuildVehicle(w, skin, def); });
    }
    for (int d = 0; d < 4; ++d) {
        world.RegisterTemplate("Arrow/" + std::to_string(d), [d](World& w) { return BuildDragArrow(w, d); });
    }
    world.RegisterTemplate(paths::kLongPressSelector, BuildSelector);
    world.RegisterTemplate(paths::kTapPopup, BuildTapPopup);
    stages::RegisterStageProvider(world);
}

void AddPuzzleObjects(World& world, GameObject* canvas) {
    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->transform().SetPosition({3, 4, -14});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;
    camera->clearColor = {0.55f, 0.78f, 0.55f, 1};

    GameObject* lightObject = world.CreateObject("Directional Light");
    lightObject->transform().SetLocalEulerAngles({40, -30, 0});
    lightObject->AddComponent<engine::Light>();

    // Parent of the water jets (the engine places them under the object tagged "Stage").
    GameObject* jets = world.CreateObject("WaterJets");
    jets->SetTag("Stage");

    // Piece buttons: four images in a row above the Play button; the stage shows the ones it offers.
    GameObject* arrows = ui::MakeRect(world, canvas, "Arrows", {0, -560}, {1000, 240});
    arrows->AddComponent<PieceParentScript>();
    for (int n = 0; n < 4; ++n) {
        engine::Image* image =
            ui::MakeImage(world, arrows, "ImgArrow_" + std::to_string(n), {-360.0f + 240.0f * n, 0},
                          {200, 200}, "ArrowSprite/" + std::to_string(n));
        image->SetEnabled(false);
        image->gameObject().AddComponent<PieceControllerScript>();
        // Picking the piece up, dropping it, cancelling and taking it back each click.
        image->gameObject().AddComponent<engine::AudioSource>()->clip =
            engine::AudioClips::Load(Travane::ClickSoundScript::CLICK_SOUND);
    }

    engine::Button* play =
        ui::MakeButton(world, canvas, "BtnPlay", {0, -790}, {440, 170}, "UI/BtnPlay", {}, {1, 1, 1, 1});
    (void)play;

    // The level-1 tutorial overlay (hidden until the loader shows it): the hand "tutorial" with its
    // "finger", and the blinking "TutorialArrow" from the first button up to the road.
    GameObject* overlay = ui::MakeRect(world, canvas, "TutorialOverlay", {0, 0}, {1080, 1920});
    // The arrow picture points down; turned round it points from the first button up toward the
    // tutorial stage's piece tile.
    engine::Image* arrow =
        PassiveImage(world, overlay, "TutorialArrow", {-260, -190}, {120, 260}, "UI/TutorialArrow");
    arrow->transform().SetLocalEulerAngles({0, 0, 164});
    GameObject* hand = ui::MakeRect(world, overlay, "tutorial", {-320, -600}, {200, 200});
    PassiveImage(world, hand, "finger", {30, -40}, {160, 180}, "UI/finger")->SetEnabled(false);
    // The hand drags from the button to the tile; once the piece is down a second finger points at Play.
    engine::Image* playPointer =
        PassiveImage(world, overlay, "TutorialPlayHand", {150, -750}, {160, 180}, "UI/finger");
    playPointer->SetEnabled(false);
    auto* motion = hand->AddComponent<Travane::TutorialHandScript>();
    motion->PlayPointer = &playPointer->gameObject();
    motion->TutorialArrow = &arrow->gameObject();
    overlay->SetActive(false);

    // The one-time hint of the first tap-and-swipe stage: a tap, then a hold, on a blank tile.
    GameObject* hint = ui::MakeRect(world, canvas, "SwipeHint", {0, 0}, {0, 0});
    engine::Image* ring = PassiveImage(world, hint, "ImgHintRing", {0, 0}, {200, 200}, "UI/hint_ring");
    engine::Image* hintHand = PassiveImage(world, hint, "ImgHintHand", {0, 0}, {150, 170}, "UI/finger");
    engine::Image* panel = PassiveImage(world, hint, "ImgHintPanel", {0, 0}, {560, 100}, {}, {0, 0, 0, 0.6f});
    engine::Text* caption = ui::MakeText(world, hint, "TxtHint", {0, 0}, {540, 90}, "", 46);
    auto* hintScript = hint->AddComponent<Travane::SwipeHintScript>();
    hintScript->Hand = &hintHand->gameObject();
    hintScript->Ring = &ring->gameObject();
    hintScript->Panel = &panel->gameObject();
    hintScript->Caption = caption;
    for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{ring, hintHand, panel, caption}) {
        g->SetEnabled(false);
    }
}

} // namespace content
