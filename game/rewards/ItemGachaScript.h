// The item gacha: a roll that walks a cursor over the skins not owned, slows down and grants one.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"

namespace Travane {

class ItemGachaScript : public engine::Behaviour {
    ENGINE_COMPONENT(ItemGachaScript)
public:
    static constexpr float ANIME_START_TIME_MIN = 2.5f;
    static constexpr float ANIME_START_TIME_MAX = 3.5f;
    static constexpr float ANIME_START_SWITCHING_TIME = 0.1f;
    static constexpr float ANIME_DECELERATE_TIME = 2.0f;
    static constexpr float ANIME_DECELERATE_SWITCHING_TIME = 0.5f;
    static constexpr int ANIME_IDLE = 0;
    static constexpr int ANIME_START = 1;
    static constexpr int ANIME_DECELERATE = 2;
    static constexpr int ANIME_END = 3;
    // While a roll runs, the skin selected before it: each cursor step saves the skin under the
    // cursor as the selection, which must not outlive a roll cut short (quit, killed).
    static constexpr const char* SAVE_ROLL_SELECT_OBJ = "GachaRollSelectObj";

    engine::ObjectHandle GachaParent; // hidden once no skin is left to win
    engine::ObjectHandle EffectRay;   // light rays around the won skin
    engine::ObjectHandle PnlFilter;   // shown while a roll runs
    // Price display; only a gacha with a price text charges coins.
    engine::Handle<engine::Text> TxtGachaPrice;
    engine::Handle<engine::Image> ImgGachaItemSelect; // the skin under the cursor, then the won skin
    int AnimMode = ANIME_IDLE;
    float AnimeStartTime = ANIME_START_TIME_MIN; // this roll's fast phase, seconds
    float StartTime = 0.0f;                      // when the current phase began
    float StopTime = 0.0f;                       // seconds left until the next step, carried over
    int SelectItemNum = 0;                       // cursor into NotGetItems, carried over
    engine::Handle<engine::AudioSource> MyAudio;
    engine::AudioClipPtr AcpGachaSelect;
    engine::AudioClipPtr AcpGachaGet;
    std::vector<GlobalDataScript::ItemPtr> NotGetItems;
    engine::Handle<AdMobControllerScript> AdMob;

    void Start() override;
    void Update() override;
    // A roll cut short by leaving the scene or closing the app puts the selection back.
    void OnDestroy() override;

    // At load, once the item table is known, after a roll that was killed half way: a selected skin
    // that is not owned is replaced by the skin selected before the roll, or else by the first
    // owned skin, with a log line. Clears the roll's key.
    static void RestoreSelectionAtLoad();

    // Coin gacha button.
    void PointerUpGacha();
    // Advertisement gacha button.
    void PointerUpGachaRe();

private:
    void InitGachaAnim();
    void GachaSelectItemAnim(float modeTime, float animTime, int nextMode);
    void HideEffect();

    void EndSteps();
    void ShowPrice();
    void ShowIcon(const GlobalDataScript::ItemPtr& item);
    void PlayClip(const engine::AudioClipPtr& clip);
    float Now() const;
};

} // namespace Travane
