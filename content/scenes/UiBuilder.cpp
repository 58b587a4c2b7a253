// UI element construction for scene assembly.
#include "content/scenes/UiBuilder.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ClickSoundScript.h"

namespace content::ui {

std::string Caption(TextId id) {
    return Travane::LanguageScript::GetStr(id);
}

// Created without a parent, so the canvas is the root that other elements are hung under. Its
// rectangle takes the full design size, which makes positions given to direct children offsets
// from the middle of the screen.
engine::GameObject* MakeCanvas(engine::World& world, std::string name, int sortingOrder) {
    engine::GameObject* go = world.CreateObject(std::move(name));
    go->SetLayer(engine::Layer::UI);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->size = {engine::Canvas::kDesignWidth, engine::Canvas::kDesignHeight};
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return go;
}

engine::GameObject* MakeRect(engine::World& world, engine::GameObject* parent, std::string name,
                             engine::Vec2 pos, engine::Vec2 size) {
    // A null parent is allowed and makes the element a root object. The image, text and button
    // helpers all create their object here, so the same holds for them.
    engine::GameObject* go =
        world.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
    go->SetLayer(engine::Layer::UI);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->size = size;
    go->transform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return go;
}

engine::Image* MakeImage(engine::World& world, engine::GameObject* parent, std::string name, engine::Vec2 pos,
                         engine::Vec2 size, std::string_view sprite, engine::Color color) {
    engine::GameObject* go = MakeRect(world, parent, std::move(name), pos, size);
    auto* image = go->AddComponent<engine::Image>();
    // Without a path no load is attempted and the sprite stays unset; `color` is then the fill,
    // while with a sprite both are set.
    if (!sprite.empty()) {
        image->sprite = engine::Sprites::Load(sprite);
    }
    image->color = color;
    return image;
}

engine::Text* MakeText(engine::World& world, engine::GameObject* parent, std::string name, engine::Vec2 pos,
                       engine::Vec2 size, std::string text, int fontSize, engine::Color color,
                       engine::TextAnchor alignment) {
    engine::GameObject* go = MakeRect(world, parent, std::move(name), pos, size);
    auto* t = go->AddComponent<engine::Text>();
    t->SetText(std::move(text));
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

engine::Button* MakeButton(engine::World& world, engine::GameObject* parent, std::string name,
                           engine::Vec2 pos, engine::Vec2 size, std::string_view sprite, std::string caption,
                           engine::Color color) {
    engine::Image* image = MakeImage(world, parent, std::move(name), pos, size, sprite, color);
    // The Button sits on the same object as its Image, so the returned button's gameObject() is
    // also the one that carries the picture and the size.
    auto* button = image->gameObject().AddComponent<engine::Button>();
    if (!caption.empty()) {
        // The caption's rectangle has the button's own size and centre, so the default middle
        // anchor centres the text on the button. A 400 x 120 button gets a 400 x 120 text at {0,
        // 0}.
        MakeText(world, &image->gameObject(), "Text", {0, 0}, size, std::move(caption), 56);
    }
    return button;
}

void AddClickSounds(engine::GameObject* root) {
    if (root == nullptr) {
        return;
    }
    // Loaded once here and shared by all the scripts added below.
    const engine::AudioClipPtr click = engine::AudioClips::Load(Travane::ClickSoundScript::CLICK_SOUND);
    auto visit = [&click](engine::GameObject& o) {
        const auto* trigger = o.GetComponent<engine::EventTrigger>();
        const bool pressable = o.GetComponent<engine::Button>() != nullptr ||
                               (trigger != nullptr && trigger->Handles(engine::EventTriggerType::PointerUp));
        // The script doubles as the mark that an object has been handled. Without this test a
        // second call over the same tree would bind Play twice and each press would sound twice.
        if (pressable && o.GetComponent<Travane::ClickSoundScript>() == nullptr) {
            auto* sound = o.AddComponent<Travane::ClickSoundScript>();
            sound->Click = click;
            // An object with only a Button has no EventTrigger yet; BindPointerUp adds one. Where
            // a trigger exists, the sound joins the bindings it already has.
            BindPointerUp(&o, sound, &Travane::ClickSoundScript::Play, "Play");
        }
    };
    // Walks the tree with an explicit stack instead of recursion, so its depth does not use up the
    // call stack. Visiting an object adds only components, never children, so the child indexes
    // stay valid during the walk.
    std::vector<engine::Transform*> stack{&root->transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        visit(t->gameObject());
        for (int i = 0; i < t->ChildCount(); ++i) {
            stack.push_back(t->GetChild(i));
        }
    }
}

} // namespace content::ui
