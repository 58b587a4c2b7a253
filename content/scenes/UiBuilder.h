// Small helpers that scene assembly uses to build UI objects: canvases, images, texts and buttons.
//
// Every element gets a RectTransform of the given size (design units) at the given position in its
// parent (origin at the parent's centre) and is put on the UI layer. Sprites are loaded by resource
// path; an empty path leaves a plain coloured rectangle.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/EventTrigger.h"
#include "game/state/LanguageScript.h"

namespace engine {
class World;
class GameObject;
class Image;
class Text;
class Button;
} // namespace engine

namespace content::ui {

// The caption `id` from the text table, in the player's language.
using TextId = Travane::LanguageScript::eDISPLAY_NO;
std::string Caption(TextId id);

// A root object named `name` with a Canvas (1080 x 1920 design units) and the given sorting order.
engine::GameObject* MakeCanvas(engine::World& world, std::string name, int sortingOrder = 0);
// A bare UI element with a RectTransform.
engine::GameObject* MakeRect(engine::World& world, engine::GameObject* parent, std::string name,
                             engine::Vec2 pos, engine::Vec2 size);
engine::Image* MakeImage(engine::World& world, engine::GameObject* parent, std::string name, engine::Vec2 pos,
                         engine::Vec2 size, std::string_view sprite = {},
                         engine::Color color = engine::Color::White());
engine::Text* MakeText(engine::World& world, engine::GameObject* parent, std::string name, engine::Vec2 pos,
                       engine::Vec2 size, std::string text, int fontSize = 48,
                       engine::Color color = engine::Color::White(),
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// An image that is a button (pressed look) with a caption child "Text" when `caption` is not empty.
engine::Button* MakeButton(engine::World& world, engine::GameObject* parent, std::string name,
                           engine::Vec2 pos, engine::Vec2 size, std::string_view sprite = {},
                           std::string caption = {}, engine::Color color = engine::Color::White());

// Puts the click (ClickSoundScript with "Sound/click") on every button under `root`, itself
// included: each object with a Button or a pointer-up binding that has none yet.
void AddClickSounds(engine::GameObject* root);

// Binds the object's pointer-up to an operation of a behaviour as scene data; the binding is named
// "<Class>.<method>" (what `press` in the scenario runner takes).
template <class T>
void BindPointerUp(engine::GameObject* object, T* target, void (T::*method)(), std::string_view methodName) {
    auto* trigger = object->GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) {
        trigger = object->AddComponent<engine::EventTrigger>();
    }
    trigger->Bind(engine::EventTriggerType::PointerUp, target, method, methodName);
}

} // namespace content::ui
