// The scenario runner's view of the ads: the "ads" snapshot key and the "ads" script command.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {

// Key "ads" of the controller on "AdMob", or null when there is no such object:
//   DebugSkip, InitFlg, RewardShowFlg  the controller's settings and flags;
//   requests                          what the controller asked of the SDK, counted by operation
//                                     ("Initialize", "LoadBanner", "ShowRewarded", ...);
//   ErrorType                         "IGNORE", "IGNORE_AND_INTERNET_ERROR" or "ALL_ERROR";
//   loaded                            {banner, interstitial, rewarded}: an ad of that kind is loaded;
//   MsgBox                            the message of the box the controller shows, or null;
//   adShown                           a full-screen ad is open and waits for `ads close`;
//   AdMobObjects                      how many scene objects are named "AdMob" (one is right).
void AddAdsSnapshot(engine::World& world, nlohmann::json& snapshot);

// One "ads" command of a scenario script; `args` are the words after "ads". The simulated SDK
// (engine::LocalAds, the default ad service) is configured and the controller on "AdMob" is driven
// as scene data and reward buttons would drive it:
//   setup KIND SETTING...     KIND banner|interstitial|rewarded|all; SETTING loads=yes|no,
//                             shows=yes|no, earns=yes|no, closes=yes|no, loadError=TEXT,
//                             showError=TEXT (settings not named keep their values)
//   delivery queued|immediate events wait for the next frame, or arrive inside the call
//   close                     the user closes the full-screen ad left open by closes=no
//   init                      the controller's Init
//   debug-skip on|off         the controller's DebugSkip
//   error-type TYPE           the controller's ErrorType (IGNORE, IGNORE_AND_INTERNET_ERROR, ALL_ERROR)
//   reward ID                 a reward button: RewardID <- ID (an E_REWARD_ID name), then ShowRewardedAd
//   interstitial              ShowInterstitialAd
//   failed-panel              OnAdFailedPnl
// CheckSimAdsCommand only checks the words (before the script runs); RunSimAdsCommand checks and runs
// them. Both return false with a one-line reason in `error`.
bool CheckSimAdsCommand(const std::vector<std::string>& args, std::string& error);
bool RunSimAdsCommand(engine::World& world, const std::vector<std::string>& args, std::string& error);

} // namespace game
