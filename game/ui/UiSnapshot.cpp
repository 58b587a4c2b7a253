// Result screens and HUD in the scenario runner's snapshot ("ui", "coinAnim").
//
// "ui" maps the name of every named UI object of the current scene to
// {name, active, text, sprite, color, fill}: the HUD labels and stars, the panels, buttons and
// message boxes. Named means a name with one of the UI prefixes (Img, Txt, Btn, Pnl, Ipt, Tgl) or one
// of the HUD objects (UICoin, UIStar, UILevel, UIProgress, PresentBox). Hidden objects are listed too,
// with active false, so a script can check that a panel went away. A name that occurs more than once
// is listed as "name", "name#2", ... in creation order. `text` is the object's own text or the
// caption of its child "Text"; `sprite` the image's resource path; `fill` the fill amount of a
// filled image; each is null where it does not apply.
//
// "coinAnim" is the coin fly animation that runs (or the first one in the scene when none runs):
// {object, AnimMode, TmpNum, coins}; null when the scene has none.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/SnapshotParts.h"
#include "game/ui/CoinGetAnimScript.h"
#include "game/ui/UICoinScript.h"

namespace game {

namespace {

using nlohmann::json;

bool IsNamedUiObject(const engine::GameObject& object) {
    if (object.GetComponent<engine::RectTransform>() == nullptr) {
        return false;
    }
    const std::string& name = object.Name();
    static constexpr std::array<std::string_view, 6> kPrefixes = {"Img", "Txt", "Btn", "Pnl", "Ipt", "Tgl"};
    for (std::string_view prefix : kPrefixes) {
        if (name.size() > prefix.size() && name.starts_with(prefix)) {
            return true;
        }
    }
    static constexpr std::array<std::string_view, 5> kHud = {"UICoin", "UIStar", "UILevel", "UIProgress",
                                                             "PresentBox"};
    for (std::string_view hud : kHud) {
        if (name == hud) {
            return true;
        }
    }
    return false;
}

json ColorJson(const engine::Color& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

json UiObject(const engine::GameObject& object) {
    json text = nullptr;
    json color = nullptr;
    if (const auto* t = object.GetComponent<engine::Text>()) {
        text = t->GetText();
        color = ColorJson(t->color);
    } else if (const engine::Transform* caption = object.transform().Find("Text")) {
        if (const auto* t = caption->gameObject().GetComponent<engine::Text>()) {
            text = t->GetText();
        }
    }
    json sprite = nullptr;
    json fill = nullptr;
    if (const auto* image = object.GetComponent<engine::Image>()) {
        if (image->sprite) {
            sprite = image->sprite->path;
        }
        color = ColorJson(image->color);
        if (image->type == engine::Image::Type::Filled) {
            fill = image->FillAmount();
        }
    }
    return {{"name", object.Name()}, {"active", object.ActiveInHierarchy()},
            {"text", text},          {"sprite", sprite},
            {"color", color},        {"fill", fill}};
}

json CoinAnim(engine::World& world) {
    const Travane::CoinGetAnimScript* shown = nullptr;
    for (engine::GameObject* object : world.AllObjects()) {
        if (object->IsDestroyed()) {
            continue;
        }
        const auto* anim = object->GetComponent<Travane::CoinGetAnimScript>();
        if (anim == nullptr) {
            continue;
        }
        if (shown == nullptr) {
            shown = anim;
        }
        if (anim->AnimMode != Travane::CoinGetAnimScript::E_ANIM_MODE::IDLE) {
            shown = anim;
            break;
        }
    }
    if (shown == nullptr) {
        return nullptr;
    }
    const Travane::UICoinScript* counter = shown->CoinScript.Get();
    return {{"object", shown->gameObject().Name()},
            {"AnimMode", Travane::CoinGetAnimScript::ToString(shown->AnimMode)},
            {"TmpNum", counter != nullptr ? json(counter->TmpNum) : json(nullptr)},
            {"coins", shown->CoinsInFlight()}};
}

} // namespace

void AddUiSnapshot(engine::World& world, nlohmann::json& snapshot) {
    json ui = json::object();
    std::map<std::string, int> seen;
    for (engine::GameObject* object : world.AllObjects()) {
        if (object->IsDestroyed() || !IsNamedUiObject(*object)) {
            continue;
        }
        const int count = ++seen[object->Name()];
        const std::string key = count == 1 ? object->Name() : object->Name() + "#" + std::to_string(count);
        ui[key] = UiObject(*object);
    }
    snapshot["ui"] = std::move(ui);
    snapshot["coinAnim"] = CoinAnim(world);
}

} // namespace game
