// The ad controller on the "AdMob" object: the game's only gateway to the advertising SDK.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Travane {

class AdMobControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(AdMobControllerScript)

public:
    enum class ADMOB_ERROR_TYPE : int32_t { IGNORE = 0, IGNORE_AND_INTERNET_ERROR = 1, ALL_ERROR = 2 };

    // Template data.
    ADMOB_ERROR_TYPE ErrorType = ADMOB_ERROR_TYPE::IGNORE;
    engine::TemplateRef Loading;

    // Settings the game scene writes.
    std::string AdUnitId_Banner_Android = "ca-app-pub-3940256099942544/6300978111";
    std::string AdUnitId_Banner_iOS = "ca-app-pub-3940256099942544/2934735716";
    std::string AdUnitId_Inst_Android = "ca-app-pub-3940256099942544/1033173712";
    std::string AdUnitId_Inst_iOS = "ca-app-pub-3940256099942544/4411468910";
    std::string AdUnitId_Reward_Android = "ca-app-pub-3940256099942544/5224354917";
    std::string AdUnitId_Reward_iOS = "ca-app-pub-3940256099942544/1712485313";
    bool DebugSkip = false;

    void Init() {}
    void RequestBannerAd() {}
    void HideBannerAd() {}
    void DestroyBannerAd() {}
    void RequestAndLoadInterstitialAd() {}
    void ShowInterstitialAd() {}
    void DestroyInterstitialAd() {}
    void RequestAndLoadRewardedAd() {}
    void ShowRewardedAd() {}
    void OnAdFailedPnl() {}
};

} // namespace Travane
