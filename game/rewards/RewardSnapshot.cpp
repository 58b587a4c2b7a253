// Reward screens in the scenario runner's snapshot: "progressResult", "roulette", "gacha", "collection".
//
// Each key is null when the current scene has no such screen.
// - "progressResult": {item (key of the skin on offer or null), TxtNum, ImgCongra, TxtSkinGet,
//   TxtSkinGetText, ImgGetBtn, TxtNoThanks (shown flags), icon (sprite path)}.
// - "roulette": {RouletteMode (name), ItemNum, SelectIndex, angle (arrow, 0 to 360), RotateSpeed,
//   saved ("RouletteStatus" is stored), slots [{Num, item, icon, frame}], shown {ImgStopBtn,
//   ImgOnemoreBtn, TxtNoThanks, ImgBackBtn, TxtRouletteStart, Effect, ImgSelectItem}, TxtSelectNum}.
// - "gacha": the coin gacha (the one with a price text), "gachaRe" the other one, each
//   {AnimMode, SelectItemNum, NotGetItems (keys), StopTime, AnimeStartTime, price (text or null),
//   shown (its button), EffectRay, PnlFilter}.
// - "collection": {KeyName, preview (sprite), ImgGacha, ImgGachaRe, ImgDebug, PnlDebugBG (shown),
//   cells [{name, item, owned, selected, color}], debug {Pnl, IptCoin..IptTutorial (texts),
//   language (caption), txtVer, TglAdSkip}}.
#include <string>

#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/SnapshotParts.h"
#include "game/rewards/CollectionDebugScript.h"
#include "game/rewards/ItemCollectionControlScript.h"
#include "game/rewards/ItemCollectionScrollViewScript.h"
#include "game/rewards/ItemControlScript.h"
#include "game/rewards/ItemGachaScript.h"
#include "game/rewards/ProgressResultScript.h"
#include "game/rewards/RewardUtil.h"
#include "game/rewards/RouletteControlScript.h"

namespace game {

namespace {

using nlohmann::json;
namespace rw = Travane::rewards;

// Collects the state of the reward screens into JSON for the scenario runner. AddRewardSnapshot
// searches the world for each screen's script and hands it to a builder that copies its fields.
// Scene handles may be empty, so the small helpers write null for a missing text, sprite or item,
// while a missing object simply reads as not shown. Most screens are taken from the first live
// match; gachas are walked in full, because two of them can be present together.
template <class T> T* FindScript(engine::World& world) {
    for (engine::GameObject* go : world.AllObjects()) {
        // The world's list may still hold destroyed objects, so they are passed over before a
        // component is asked for.
        if (go->IsDestroyed()) {
            continue;
        }
        if (T* t = go->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

// Null stands both for a missing image and for an image that has no sprite yet.
json SpriteOf(const engine::Image* image) {
    return image != nullptr && image->sprite ? json(image->sprite->path) : json(nullptr);
}

json TextOf(const engine::Handle<engine::Text>& text) {
    return text ? json(text->GetText()) : json(nullptr);
}

json ItemKey(const Travane::GlobalDataScript::ItemPtr& item) {
    return item ? json(item->KeyName()) : json(nullptr);
}

json ProgressJson(const Travane::ProgressResultScript& p) {
    // TxtSkinGet is an object handle, not a text handle, so its text has to be read through the
    // component. It stays null when the object or its Text is missing, which differs from an empty
    // text.
    json skinText = nullptr;
    if (engine::GameObject* go = p.TxtSkinGet.Get()) {
        if (auto* t = go->GetComponent<engine::Text>()) {
            skinText = t->GetText();
        }
    }
    return {{"item", ItemKey(p.ItemObj)},
            {"TxtNum", TextOf(p.TxtNum)},
            {"ImgCongra", rw::IsShown(p.ImgCongra)},
            {"TxtSkinGet", rw::IsShown(p.TxtSkinGet)},
            {"TxtSkinGetText", skinText},
            {"ImgGetBtn", rw::IsShown(p.ImgGetBtn)},
            {"TxtNoThanks", rw::IsShown(p.TxtNoThanks)},
            {"icon", SpriteOf(p.GetComponent<engine::Image>())}};
}

json RouletteJson(const Travane::RouletteControlScript& r) {
    json slots = json::array();
    for (const auto& handle : r.RItems) {
        const Travane::RouletteItemScript* slot = handle.Get();
        // An empty handle still adds an entry, so that a position in "slots" keeps matching
        // SelectIndex and the position in ItemNum.
        if (slot == nullptr) {
            slots.push_back(nullptr);
            continue;
        }
        slots.push_back({{"Num", slot->Num},
                         {"item", ItemKey(slot->ItemObj)},
                         {"icon", SpriteOf(slot->ImgItem.Get())},
                         {"frame", rw::IsShown(slot->ImgFrame)}});
    }
    // ItemNum holds the numbers as dealt, and a slot's Num what InitItemsNum made of them. A dealt
    // 0 therefore shows up in the slot as 1 with an item, or as the blank coin amount without one.
    // "saved" is asked of the key-value store directly, so it turns false as soon as the prize is
    // paid.
    return {{"RouletteMode", Travane::RouletteControlScript::ToString(r.RouletteMode)},
            {"ItemNum", r.ItemNum},
            {"SelectIndex", r.SelectIndex},
            {"angle", r.ArrowAngle()},
            {"RotateSpeed", r.RotateSpeed},
            {"saved",
             engine::KeyValueStore::Current().HasKey(Travane::RouletteControlScript::SAVE_ROULETTE_STATUS)},
            {"slots", slots},
            {"TxtSelectNum", TextOf(r.TxtSelectNum)},
            {"shown",
             {{"ImgStopBtn", rw::IsShown(r.ImgStopBtn)},
              {"ImgOnemoreBtn", rw::IsShown(r.ImgOnemoreBtn)},
              {"TxtNoThanks", rw::IsShown(r.TxtNoThanks)},
              {"ImgBackBtn", rw::IsShown(r.ImgBackBtn)},
              {"TxtRouletteStart", rw::IsShown(r.TxtRouletteStart)},
              {"Effect", rw::IsShown(r.Effect)},
              {"ImgSelectItem", rw::IsShown(r.ImgSelectItem)}}}};
}

json GachaJson(const Travane::ItemGachaScript& g) {
    // Empty entries are written as null, so the array has the length and order of the list.
    json items = json::array();
    for (const auto& item : g.NotGetItems) {
        items.push_back(ItemKey(item));
    }
    // "shown" is the gacha object's own active flag; a hidden parent does not change it.
    return {{"AnimMode", g.AnimMode},
            {"SelectItemNum", g.SelectItemNum},
            {"NotGetItems", items},
            {"StopTime", g.StopTime},
            {"AnimeStartTime", g.AnimeStartTime},
            {"price", TextOf(g.TxtGachaPrice)},
            {"shown", g.gameObject().ActiveSelf()},
            {"EffectRay", rw::IsShown(g.EffectRay)},
            {"PnlFilter", rw::IsShown(g.PnlFilter)}};
}

json InputText(const engine::Handle<engine::InputField>& field) {
    return field ? json(field->GetText()) : json(nullptr);
}

json DebugJson(const Travane::CollectionDebugScript& d) {
    json caption = nullptr;
    // The script has no handle for the caption, so it is looked up below the language button; null
    // means that the button or its text is missing.
    if (engine::GameObject* button = d.BtnLanguage.Get()) {
        if (auto* t = button->GetComponentInChildren<engine::Text>(true)) {
            caption = t->GetText();
        }
    }
    return {{"Pnl", rw::IsShown(d.Pnl)},
            {"IptCoin", InputText(d.IptCoin)},
            {"IptStar", InputText(d.IptStar)},
            {"IptLevel", InputText(d.IptLevel)},
            {"IptProgress", InputText(d.IptProgress)},
            {"IptTutorial", InputText(d.IptTutorial)},
            {"language", caption},
            {"txtVer", TextOf(d.txtVer)},
            {"TglAdSkip", d.TglAdSkip ? json(d.TglAdSkip->IsOn()) : json(nullptr)}};
}

// Adds keys only for the parts that are found, so a reader must expect each group to be absent.
// The view may be null when just the control script is in the scene; the result then has no
// "KeyName", "preview" or "cells".
json CollectionJson(engine::World& world, const Travane::ItemCollectionScrollViewScript* view) {
    json out = json::object();
    if (view != nullptr) {
        json cells = json::array();
        for (const engine::ObjectHandle& handle : view->ItemList) {
            engine::GameObject* cell = handle.Get();
            auto* control = cell != nullptr ? cell->GetComponent<Travane::ItemControlScript>() : nullptr;
            // Cells without the script are left out rather than written as null, so a position in
            // "cells" need not match one in ItemList; "name" identifies the cell.
            if (control == nullptr) {
                continue;
            }
            const auto& item = control->ItemObj();
            // Red, green, blue and alpha in that order, or null when the cell has no image.
            json color = nullptr;
            if (engine::Image* image = control->ImgItem.Get()) {
                color = json::array({image->color.r, image->color.g, image->color.b, image->color.a});
            }
            // A cell with no item also reports "owned" as 0, so it takes the null "item" to tell
            // it from a skin that is not owned yet.
            cells.push_back({{"name", cell->Name()},
                             {"item", ItemKey(item)},
                             {"owned", item ? item->GetFlg() : 0},
                             {"selected", rw::IsShown(control->ImgSelect)},
                             {"color", color}});
        }
        out["KeyName"] = view->KeyName;
        out["preview"] = SpriteOf(view->ImgSelectItem.Get());
        out["cells"] = cells;
    }
    // The control and debug scripts are searched for in the whole world, not below the view, so
    // they are reported even when there is no view.
    if (auto* control = FindScript<Travane::ItemCollectionControlScript>(world)) {
        out["ImgGacha"] = rw::IsShown(control->ImgGacha);
        out["ImgGachaRe"] = rw::IsShown(control->ImgGachaRe);
        out["ImgDebug"] = rw::IsShown(control->ImgDebug);
        out["PnlDebugBG"] = rw::IsShown(control->PnlDebugBG);
    }
    if (auto* debug = FindScript<Travane::CollectionDebugScript>(world)) {
        out["debug"] = DebugJson(*debug);
    }
    return out;
}

} // namespace

// Writes its five keys on each call, with null for absent screens. Values left under those keys by
// an earlier call are thus replaced, and other keys in the snapshot are not touched.
void AddRewardSnapshot(engine::World& world, nlohmann::json& snapshot) {
    auto* progress = FindScript<Travane::ProgressResultScript>(world);
    snapshot["progressResult"] = progress != nullptr ? ProgressJson(*progress) : json(nullptr);
    auto* roulette = FindScript<Travane::RouletteControlScript>(world);
    snapshot["roulette"] = roulette != nullptr ? RouletteJson(*roulette) : json(nullptr);

    json coinGacha = nullptr;
    json adGacha = nullptr;
    for (engine::GameObject* go : world.AllObjects()) {
        if (go->IsDestroyed()) {
            continue;
        }
        // The price handle decides which of the two results is written. If several gachas of one
        // kind are live, the last one in the world's order is kept, unlike FindScript, which
        // returns the first.
        if (auto* g = go->GetComponent<Travane::ItemGachaScript>()) {
            (g->TxtGachaPrice ? coinGacha : adGacha) = GachaJson(*g);
        }
    }
    snapshot["gacha"] = coinGacha;
    snapshot["gachaRe"] = adGacha;

    auto* view = FindScript<Travane::ItemCollectionScrollViewScript>(world);
    // Either script is enough for the screen to count as present, since CollectionJson copes with
    // a missing view and looks for the control script itself.
    const bool hasCollection =
        view != nullptr || FindScript<Travane::ItemCollectionControlScript>(world) != nullptr;
    snapshot["collection"] = hasCollection ? CollectionJson(world, view) : json(nullptr);
}

} // namespace game
