// The scenario runner's view of the ads: the snapshot key and the script command that drives them.
#include "game/services/AdsSnapshot.h"

#include <functional>
#include <optional>

#include "engine/core/World.h"
#include "engine/platform/Services.h"
#include "engine/ui/Text.h"
#include "game/services/AdMobControllerScript.h"
#include "game/state/GlobalDataScript.h"

namespace game {

namespace {

using Travane::AdMobControllerScript;
using Travane::GlobalDataScript;

// These words serve both the snapshot's "ErrorType" value and the error-type command, which
// compares its argument with them, so changing one changes what scripts must write and what
// snapshots show.
const char* ToString(AdMobControllerScript::ADMOB_ERROR_TYPE type) {
    switch (type) {
    case AdMobControllerScript::ADMOB_ERROR_TYPE::IGNORE:
        return "IGNORE";
    case AdMobControllerScript::ADMOB_ERROR_TYPE::IGNORE_AND_INTERNET_ERROR:
        return "IGNORE_AND_INTERNET_ERROR";
    case AdMobControllerScript::ADMOB_ERROR_TYPE::ALL_ERROR:
        return "ALL_ERROR";
    }
    // Reached only when the value matches none of the three enumerators, such as an integer cast
    // to the type.
    return "?";
}

AdMobControllerScript* FindController(engine::World& world) {
    return AdMobControllerScript::Find(world);
}

// A null pointer counts as not loaded, so the snapshot can ask about an ad that does not exist at
// the moment.
template <class AdPtr> bool Loaded(const AdPtr& ad) {
    return ad != nullptr && ad->IsLoaded();
}

// ---- the script command

// One parsed "ads" command; `run` does it against the world.
using AdsAction = std::function<bool(engine::World&, std::string&)>;

// The result has three outcomes: true, false, or empty when the word is neither (the match is
// exact, including case). Callers must test for a value first: "no" gives an optional that holds
// false, which still passes `if (!result)` as an accepted word.
std::optional<bool> YesNo(const std::string& word, const char* yes, const char* no) {
    if (word == yes) {
        return true;
    }
    if (word == no) {
        return false;
    }
    return std::nullopt;
}

// Matches against the names GlobalDataScript::ToString gives. The list is kept by hand, so an id
// left out of it is refused as unknown even if it has a name.
std::optional<GlobalDataScript::E_REWARD_ID> RewardIdNamed(const std::string& name) {
    using Id = GlobalDataScript::E_REWARD_ID;
    for (Id id : {Id::NONE, Id::SKIP, Id::CLEAR_BONUS, Id::STAR_ROULETTE, Id::PROGRESS_RESULT, Id::COINT_GET,
                  Id::ITEM_GET_GACHA}) {
        if (name == GlobalDataScript::ToString(id)) {
            return id;
        }
    }
    return std::nullopt;
}

// Returns null and fills `error` when another ad service is installed; on success `error` is left
// alone. Actions call this when they run, so parsing a command does not depend on the installed
// service.
engine::LocalAds* SimulatedAds(std::string& error) {
    auto* ads = dynamic_cast<engine::LocalAds*>(&engine::Services::Ads());
    if (ads == nullptr) {
        error = "the installed ad service is not the simulated one";
    }
    return ads;
}

// Applies "key=value" to a setup; false (with `error`) for an unknown key or a bad value.
bool ApplySetting(engine::LocalAds::Setup& setup, const std::string& setting, std::string& error) {
    // Only the first '=' splits, so "loadError=a=b" gives the key "loadError" and the value "a=b".
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) {
        error = "setting \"" + setting + "\" is not key=value";
        return false;
    }
    const std::string key = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);
    // The two error texts accept any value, so they are handled before the flags, which accept
    // only yes or no.
    if (key == "loadError") {
        setup.loadError = value;
        return true;
    }
    if (key == "showError") {
        setup.showError = value;
        return true;
    }
    bool* flag = key == "loads"    ? &setup.loads
                 : key == "shows"  ? &setup.shows
                 : key == "earns"  ? &setup.earns
                 : key == "closes" ? &setup.closes
                                   : nullptr;
    if (flag == nullptr) {
        error = "unknown setting \"" + key + "\" (loads, shows, earns, closes, loadError, showError)";
        return false;
    }
    // The value is checked before the flag is written, so a refused setting leaves `setup` as it
    // was.
    const std::optional<bool> yes = YesNo(value, "yes", "no");
    if (!yes) {
        error = "setting \"" + key + "\" takes yes or no, not \"" + value + "\"";
        return false;
    }
    *flag = *yes;
    return true;
}

// A command that needs the controller on "AdMob".
AdsAction OnController(std::function<void(AdMobControllerScript&)> act) {
    // The controller is looked up when the action runs, not when it is built. Parsing therefore
    // needs no world, and no controller pointer is held between the two steps.
    return [act = std::move(act)](engine::World& world, std::string& error) {
        AdMobControllerScript* controller = FindController(world);
        if (controller == nullptr) {
            error = "no object \"AdMob\" with an ad controller";
            return false;
        }
        // `act` returns nothing, so true means only that the call was made, not that an ad was
        // loaded or shown.
        act(*controller);
        return true;
    };
}

std::optional<AdsAction> ParseSetup(const std::vector<std::string>& args, std::string& error) {
    // args[0] is "setup" itself, so "setup banner" has two words and is refused for want of a
    // setting.
    if (args.size() < 3) {
        error = "setup takes a kind and at least one setting";
        return std::nullopt;
    }
    std::vector<engine::AdKind> kinds;
    if (args[1] == "banner") {
        kinds = {engine::AdKind::Banner};
    } else if (args[1] == "interstitial") {
        kinds = {engine::AdKind::Interstitial};
    } else if (args[1] == "rewarded") {
        kinds = {engine::AdKind::Rewarded};
    } else if (args[1] == "all") {
        kinds = {engine::AdKind::Banner, engine::AdKind::Interstitial, engine::AdKind::Rewarded};
    } else {
        error = "unknown ad kind \"" + args[1] + "\" (banner, interstitial, rewarded, all)";
        return std::nullopt;
    }
    const std::vector<std::string> settings(args.begin() + 2, args.end());
    // Every setting is tried on a throwaway setup first, so one bad setting refuses the whole
    // command before any ad kind changes. For example, "setup all loads=yes shows=maybe" fails
    // here and "loads" is not applied either.
    engine::LocalAds::Setup probe;
    for (const std::string& s : settings) {
        if (!ApplySetting(probe, s, error)) {
            return std::nullopt;
        }
    }
    // Kinds and settings are captured by value because the action may outlive the argument list it
    // was parsed from.
    return AdsAction([kinds, settings](engine::World&, std::string& err) {
        engine::LocalAds* ads = SimulatedAds(err);
        if (ads == nullptr) {
            return false;
        }
        for (engine::AdKind kind : kinds) {
            // Starts from the kind's current setup, so settings not named keep their values:
            // "setup all loads=no" changes one flag in each of the three kinds and leaves their
            // other differences alone.
            engine::LocalAds::Setup setup = ads->GetSetup(kind);
            for (const std::string& s : settings) {
                // The result can be ignored: success depends only on the string, and the probe has
                // accepted these same strings. They apply left to right, so in "loads=yes
                // loads=no" the last one wins.
                ApplySetting(setup, s, err);
            }
            ads->SetSetup(kind, setup);
        }
        return true;
    });
}

// Turns the words into an action without touching the world or the ad service. An empty result
// comes with `error` filled, and the checks that need live objects are left to the action.
std::optional<AdsAction> Parse(const std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "ads needs a sub-command (setup, delivery, close, init, debug-skip, error-type, reward, "
                "interstitial, failed-panel)";
        return std::nullopt;
    }
    const std::string& op = args[0];
    // The count includes the sub-command, so arity(2) means one argument. "close now" has two
    // words where one is expected and reports "ads close takes 0 argument(s)".
    auto arity = [&](size_t words) {
        if (args.size() != words) {
            error = "ads " + op + " takes " + std::to_string(words - 1) + " argument(s)";
            return false;
        }
        return true;
    };
    if (op == "setup") {
        return ParseSetup(args, error);
    }
    if (op == "delivery") {
        if (!arity(2)) {
            return std::nullopt;
        }
        const std::optional<bool> queued = YesNo(args[1], "queued", "immediate");
        if (!queued) {
            error = "delivery is queued or immediate, not \"" + args[1] + "\"";
            return std::nullopt;
        }
        return AdsAction([queued = *queued](engine::World&, std::string& err) {
            engine::LocalAds* ads = SimulatedAds(err);
            if (ads != nullptr) {
                ads->SetDelivery(queued ? engine::LocalAds::Delivery::Queued
                                        : engine::LocalAds::Delivery::Immediate);
            }
            return ads != nullptr;
        });
    }
    if (op == "close") {
        if (!arity(1)) {
            return std::nullopt;
        }
        return AdsAction([](engine::World&, std::string& err) {
            engine::LocalAds* ads = SimulatedAds(err);
            // The null test comes first so that the message from SimulatedAds is kept when the
            // service is not the simulated one; this message is only for a simulated service with
            // nothing open.
            if (ads != nullptr && !ads->AdShown()) {
                err = "no full-screen ad is open";
                return false;
            }
            if (ads != nullptr) {
                ads->CloseShownAd();
            }
            return ads != nullptr;
        });
    }
    if (op == "init") {
        // The explicit std::optional gives both branches of the conditional a common type with
        // std::nullopt. On a wrong word count, arity has already filled `error`.
        return arity(1) ? std::optional(OnController([](AdMobControllerScript& c) { c.Init(); }))
                        : std::nullopt;
    }
    if (op == "interstitial") {
        return arity(1)
                   ? std::optional(OnController([](AdMobControllerScript& c) { c.ShowInterstitialAd(); }))
                   : std::nullopt;
    }
    if (op == "failed-panel") {
        return arity(1) ? std::optional(OnController([](AdMobControllerScript& c) { c.OnAdFailedPnl(); }))
                        : std::nullopt;
    }
    if (op == "debug-skip") {
        if (!arity(2)) {
            return std::nullopt;
        }
        const std::optional<bool> on = YesNo(args[1], "on", "off");
        if (!on) {
            error = "debug-skip is on or off, not \"" + args[1] + "\"";
            return std::nullopt;
        }
        return OnController([on = *on](AdMobControllerScript& c) { c.SetDebugSkip(on); });
    }
    if (op == "error-type") {
        if (!arity(2)) {
            return std::nullopt;
        }
        using Type = AdMobControllerScript::ADMOB_ERROR_TYPE;
        // The candidates are listed by hand, so a new error type needs an entry here as well as in
        // ToString.
        for (Type type : {Type::IGNORE, Type::IGNORE_AND_INTERNET_ERROR, Type::ALL_ERROR}) {
            if (args[1] == ToString(type)) {
                return OnController([type](AdMobControllerScript& c) { c.ErrorType = type; });
            }
        }
        error = "error-type is IGNORE, IGNORE_AND_INTERNET_ERROR or ALL_ERROR, not \"" + args[1] + "\"";
        return std::nullopt;
    }
    if (op == "reward") {
        if (!arity(2)) {
            return std::nullopt;
        }
        const auto id = RewardIdNamed(args[1]);
        if (!id) {
            error = "unknown reward id \"" + args[1] + "\" (SKIP, CLEAR_BONUS, STAR_ROULETTE, ...)";
            return std::nullopt;
        }
        // The id is set before the request so that whatever ShowRewardedAd does within the call
        // already sees it. The id stays changed whatever becomes of the request, but without a
        // controller this body does not run and the id is untouched.
        return OnController([id = *id](AdMobControllerScript& c) {
            GlobalDataScript::SetRewardID(id);
            c.ShowRewardedAd();
        });
    }
    error = "unknown ads sub-command \"" + op + "\"";
    return std::nullopt;
}

} // namespace

// The "ads" key is written in either case: null when there is no controller, otherwise an object.
void AddAdsSnapshot(engine::World& world, nlohmann::json& snapshot) {
    const AdMobControllerScript* controller = FindController(world);
    if (controller == nullptr) {
        snapshot["ads"] = nullptr;
        return;
    }
    // Starting from an explicit object makes an empty request map appear as {} and not as null.
    nlohmann::json requests = nlohmann::json::object();
    for (const auto& [request, count] : controller->SdkRequests()) {
        requests[request] = count;
    }
    // Three cases stay distinct: null for no box, an empty string for a box without a Text
    // component, and otherwise the text of the one found.
    nlohmann::json msgBox = nullptr;
    if (const engine::GameObject* box = controller->MsgBox.Get()) {
        const auto* text = box->GetComponentInChildren<engine::Text>(true);
        msgBox = text != nullptr ? text->GetText() : std::string();
    }
    const int adMobObjects = AdMobControllerScript::CountObjects(world);
    // With another ad service the cast gives null and "adShown" reads false, so false there does
    // not prove that no ad is open. Unlike the commands, the snapshot does not treat this as an
    // error.
    const auto* ads = dynamic_cast<const engine::LocalAds*>(&engine::Services::Ads());
    snapshot["ads"] = {
        {"DebugSkip", controller->DebugSkip()},
        {"InitFlg", controller->InitFlg()},
        {"RewardShowFlg", controller->RewardShowFlg()},
        {"requests", std::move(requests)},
        {"ErrorType", ToString(controller->ErrorType)},
        {"loaded",
         {{"banner", Loaded(controller->bannerView)},
          {"interstitial", Loaded(controller->interstitialAd)},
          {"rewarded", Loaded(controller->rewardedAd)}}},
        {"MsgBox", std::move(msgBox)},
        {"adShown", ads != nullptr && ads->AdShown()},
        {"AdMobObjects", adMobObjects},
    };
}

// Checks the wording only and discards the action. A command that passes can still fail when run,
// for instance "close" with no ad open or "init" without a controller.
bool CheckSimAdsCommand(const std::vector<std::string>& args, std::string& error) {
    return Parse(args, error).has_value();
}

// Parses the words again, so no earlier check is required. A failed parse stops at the && with the
// parser's message; otherwise the action decides the result and supplies its own error.
bool RunSimAdsCommand(engine::World& world, const std::vector<std::string>& args, std::string& error) {
    const std::optional<AdsAction> action = Parse(args, error);
    return action && (*action)(world, error);
}

} // namespace game
