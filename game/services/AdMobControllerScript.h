// The ad controller on the "AdMob" object: the game's only gateway to the advertising SDK.
//
// SDK events may arrive from outside the main loop. A handler touches only the game state's reward
// flag and this controller's show flag: the show flag is atomic, and a reward earned off the main
// thread waits in an atomic until the next Update hands it to the main-thread-only game state. Every
// other effect (logs, message boxes, retries, reloads, listeners) is posted to an inbox, a locked
// queue that Update drains on the main loop in arrival order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Ads.h"

namespace Travane {

class MsgboxScript;

class AdMobControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(AdMobControllerScript)

public:
    enum class ADMOB_ERROR_TYPE : int32_t { IGNORE = 0, IGNORE_AND_INTERNET_ERROR = 1, ALL_ERROR = 2 };

    // Listeners of the ad events without arguments; scene data adds them.
    using EventListeners = std::vector<std::function<void()>>;

    // The controller on the world's ad object (catalogue::kAdObjectName), or none when there is no
    // such object or it carries no controller.
    static AdMobControllerScript* Find(engine::World& world);
    // How many live objects of the world carry the ad object's name (one is right).
    static int CountObjects(const engine::World& world);

    AdMobControllerScript();
    AdMobControllerScript(const AdMobControllerScript& other);
    ~AdMobControllerScript() override;

    // Template data: the error policy and the message-box template.
    ADMOB_ERROR_TYPE ErrorType = ADMOB_ERROR_TYPE::IGNORE;

    std::shared_ptr<engine::BannerAd> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::RewardedAd> rewardedAd;

    EventListeners OnAdOpeningEvent;
    EventListeners OnAdClosedEvent;
    EventListeners OnAdLeavingApplicationEvent;

    // The one message box this controller shows, or none.
    engine::ObjectHandle MsgBox;
    engine::TemplateRef Loading;

    // Settings the game scene writes (the same values again).
    std::string AdUnitId_Banner_Android = "ca-app-pub-3940256099942544/6300978111";
    std::string AdUnitId_Banner_iOS = "ca-app-pub-3940256099942544/2934735716";
    std::string AdUnitId_Inst_Android = "ca-app-pub-3940256099942544/1033173712";
    std::string AdUnitId_Inst_iOS = "ca-app-pub-3940256099942544/4411468910";
    std::string AdUnitId_Reward_Android = "ca-app-pub-3940256099942544/5224354917";
    std::string AdUnitId_Reward_iOS = "ca-app-pub-3940256099942544/1712485313";
    // True: no ad is shown, every interstitial is skipped and every rewarded request is granted at
    // once. False at construction; the game scene's start-up sets it to true, Init sets it to false.
    bool DebugSkip() const { return _debugSkip; }
    void SetDebugSkip(bool value) { _debugSkip = value; }

    // A rewarded show is in progress; ShowRewardedAd drops calls meanwhile.
    bool RewardShowFlg() const;
    // Init has run (never reset).
    bool InitFlg() const { return _initFlg; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Init();
    void RequestBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void OnAdFailedPnl();

    // What this controller has asked of the SDK, by operation ("LoadBanner", "ShowRewarded", ...).
    const std::map<std::string, int>& SdkRequests() const { return _sdkRequests; }

    // Runs the steps the SDK's events posted since the last drain (Update does this every frame).
    void DrainSdkEvents();

private:
    struct Inbox;

    // SDK event handlers.
    void BannerOnAdLoadedEvent();
    void BannerOnAdFailedToLoadEvent(const std::string& message);
    void InterstitialOnAdLoadedEvent();
    void InterstitialOnAdFailedToLoadEvent(const std::string& message);
    void OnInterstitalAdClosedEvent();
    void RewardOnAdLoadedEvent();
    void RewardOnAdFailedToLoadEvent(const std::string& message);
    void RewardOnAdFailedToShowEvent(const std::string& message);
    void OnRewardedAdClosedEvent();
    void OnUserEarnedRewardEvent(const engine::Reward& reward);
    void HandleInitCompleteAction();

    engine::AdRequest CreateAdRequest() const;
    void ShowErrorMsg();
    void ShowErrorOkMsg(const std::string& msg, const std::string& btnText);
    void DestryMsgBox();

    void ReportFailedLoad(const char* handler, const std::string& message,
                          void (AdMobControllerScript::*retry)());
    engine::GameObject* CreateMsgBox();
    static MsgboxScript* BoxScript(engine::GameObject& box);
    void DestroyAd(engine::Ad* ad, const char* request);
    void Count(const char* request) { ++_sdkRequests[request]; }
    bool ErrorGrantsReward() const { return ErrorType != ADMOB_ERROR_TYPE::ALL_ERROR; }
    static void Raise(const EventListeners& listeners);

    bool _debugSkip = false;
    bool _initFlg = false;
    std::shared_ptr<Inbox> _inbox;
    std::map<std::string, int> _sdkRequests;
};

} // namespace Travane
