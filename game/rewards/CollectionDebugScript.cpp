// The testers' panel on the collection screen.
#include "game/rewards/CollectionDebugScript.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/rewards/RewardUtil.h"
#include "game/state/GlobalDataScript.h"
#include "game/state/LanguageScript.h"

namespace Travane {

using GD = GlobalDataScript;

namespace {

// Lets testers view and overwrite the saved counters, the ad-skip switch, the language and the
// item flags. Start copies the current values into the input fields and finds the ad controller
// that OnClickBtnOk uses later. Edits to the fields and the toggle stay in the panel until
// OnClickBtnOk parses and stores them, whereas the language and item buttons act at once. Missing
// widgets are skipped when values are displayed, but a missing input field stops OnClickBtnOk.
void PutText(const engine::Handle<engine::InputField>& field, int value) {
    if (engine::InputField* f = field.Get()) {
        f->SetText(std::to_string(value));
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

// Accepts one optional sign and decimal digits, with white space allowed only around the whole: "
// +12 " gives 12, while "", "- 5" and "12a" give no value.
std::optional<int> CollectionDebugScript::ParseDecimal(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // std::from_chars takes a minus sign itself, so without this digit test "--5" would pass as 5
    // and "+-5" as -5.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The sign is applied in the wider type because the magnitude of -2147483648 does not fit in
    // an int. Digits too long even for long long have already failed through ec.
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void CollectionDebugScript::Start() {
    PutText(IptCoin, GD::CoinCount());
    PutText(IptStar, GD::StarCount());
    PutText(IptLevel, GD::NowLevel());
    PutText(IptProgress, GD::GameProgress());
    PutText(IptTutorial, GD::TutorialFlg());
    SetLanguageCaption(LanguageScript::LanguageNo());
    rewards::SetText(txtVer, std::string("FW : ") + GD::FRAMEWORK_VER);
    AdMob = rewards::FindAdMob(gameObject().world());
    if (AdMobControllerScript* ad = AdMob.Get()) {
        if (engine::Toggle* toggle = TglAdSkip.Get()) {
            toggle->SetIsOn(ad->DebugSkip());
        }
    }
}

void CollectionDebugScript::SetLanguageCaption(int languageNo) {
    engine::GameObject* button = BtnLanguage.Get();
    engine::Text* caption = button != nullptr ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (caption != nullptr) {
        caption->SetText(languageNo != 0 ? CAPTION_ENGLISH : CAPTION_JAPANESE);
    }
}

void CollectionDebugScript::PointerUpImgDebug() {
    // Flips the panel's own active flag, so the same control opens and closes it.
    if (engine::GameObject* panel = Pnl.Get()) {
        panel->SetActive(!panel->ActiveSelf());
    }
}

void CollectionDebugScript::OnClickBtnOk() {
    struct Field {
        const char* name;
        const engine::Handle<engine::InputField>* input;
        void (*set)(int);
    };
    // Row order is the order of writing. A new counter needs a row with a setter taking one int,
    // and a matching PutText call in Start.
    const Field fields[] = {
        {"IptCoin", &IptCoin, &GD::SetCoinCount},
        {"IptStar", &IptStar, &GD::SetStarCount},
        {"IptLevel", &IptLevel, &GD::SetNowLevel},
        {"IptProgress", &IptProgress, &GD::SetGameProgress},
        {"IptTutorial", &IptTutorial, &GD::SetTutorialFlg},
    };
    for (const Field& field : fields) {
        engine::InputField* input = field.input->Get();
        // An unset input field reads as empty text, which ParseDecimal refuses, so it ends the
        // loop just like a typing mistake.
        const std::string text = input != nullptr ? input->GetText() : std::string();
        std::optional<int> value = ParseDecimal(text);
        if (!value) {
            // The fields before this one are written already; this one, the rest and the toggle are not.
            engine::log::Error(std::string("CollectionDebugScript: ") + field.name +
                               " is not a decimal integer: \"" + text + "\"");
            return;
        }
        field.set(*value);
    }
    if (AdMobControllerScript* ad = AdMob.Get()) {
        if (engine::Toggle* toggle = TglAdSkip.Get()) {
            ad->SetDebugSkip(toggle->IsOn());
        }
    }
}

// Resets every item, then opens the first and selects it by key name, so the selection refers to
// an opened item. The empty check must precede front(), which is undefined on an empty container.
void CollectionDebugScript::OnClickBtnInitGacha() {
    auto& items = GD::ItemObjList();
    for (const GD::ItemPtr& item : items) {
        item->DebugInitGetFlg();
    }
    if (items.empty()) {
        return;
    }
    items.front()->OpenItem();
    GD::SetSelectItemKeyName(items.front()->KeyName());
}

void CollectionDebugScript::OnClickBtnOpenGacha() {
    for (const GD::ItemPtr& item : GD::ItemObjList()) {
        // Only items still marked as not obtained are opened; calling this again leaves the others
        // alone.
        if (item->GetFlg() == ItemObjScript::GET_FLG_FALSE) {
            item->OpenItem();
        }
    }
}

void CollectionDebugScript::OnClickBtnLanguage() {
    // Language 0 becomes 1, and any other number becomes 0. LoadCsv takes no argument, so the new
    // number is stored before it runs.
    const int next = LanguageScript::LanguageNo() == 0 ? 1 : 0;
    LanguageScript::SetLanguageNo(next);
    SetLanguageCaption(next);
    LanguageScript::LoadCsv();
}

// Stores nothing from the input fields: numbers typed without pressing OK are not applied.
void CollectionDebugScript::OnClickBtnClose() {
    rewards::SetShown(Pnl, false);
    gameObject().world().LoadScene(GD::SCENE_ITEM_COLLECTION);
}

} // namespace Travane
