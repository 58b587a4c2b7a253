// The testers' panel on the collection screen: edit saved progress, reset or open items, language, ad skip.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/services/AdMobControllerScript.h"

namespace Travane {

class CollectionDebugScript : public engine::Behaviour {
    ENGINE_COMPONENT(CollectionDebugScript)
public:
    static constexpr const char* CAPTION_JAPANESE = "日本語";
    static constexpr const char* CAPTION_ENGLISH = "英語";

    engine::ObjectHandle Pnl; // the panel itself
    engine::Handle<engine::InputField> IptCoin;
    engine::Handle<engine::InputField> IptStar;
    engine::Handle<engine::InputField> IptLevel;
    engine::Handle<engine::InputField> IptProgress;
    engine::Handle<engine::InputField> IptTutorial;
    engine::ObjectHandle BtnLanguage; // button with a child text naming the language in use
    engine::Handle<engine::Text> txtVer;
    engine::Handle<engine::Toggle> TglAdSkip;
    engine::Handle<AdMobControllerScript> AdMob;

    void Start() override;

    void PointerUpImgDebug();
    void OnClickBtnOk();
    void OnClickBtnInitGacha();
    void OnClickBtnOpenGacha();
    void OnClickBtnLanguage();
    void OnClickBtnClose();

    // A decimal 32-bit integer with optional surrounding spaces and a leading sign; none otherwise.
    static std::optional<int> ParseDecimal(std::string_view text);

private:
    void SetLanguageCaption(int languageNo);
};

} // namespace Travane
