// Login-day events and the saved "NowTime".
#include "game/services/FirebaseAnalyticsScript.h"

#include <array>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/System.h"
#include "game/services/FirebaseControllerScript.h"
#include "game/state/GlobalDataScript.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr std::array<const char*, 5> kLoginEvents = {"OneDay_LoginLevel", "TwoDay_LoginLevel",
                                                     "ThreeDay_LoginLevel", "FourDay_LoginLevel",
                                                     "FiveDay_LoginLevel"};

} // namespace

int FirebaseAnalyticsScript::ToUnixDateTime() {
    return static_cast<int>(engine::System::Now());
}

std::string FirebaseAnalyticsScript::LoginEventFor(int64_t elapsedSeconds) {
    if (elapsedSeconds < 0) {
        elapsedSeconds = 0; // a clock set back counts as the same day
    }
    int64_t day = elapsedSeconds / kSecondsPerDay;
    return day < static_cast<int64_t>(kLoginEvents.size()) ? kLoginEvents[static_cast<size_t>(day)]
                                                           : std::string();
}

void FirebaseAnalyticsScript::Start() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    if (store.HasKey(NOW_TIME_KEY)) {
        int64_t elapsed = static_cast<int64_t>(ToUnixDateTime()) - store.GetInt(NOW_TIME_KEY, 0);
        std::string event = LoginEventFor(elapsed);
        if (!event.empty()) {
            FirebaseControllerScript::FirebaseEventSend("Level", Travane::GlobalDataScript::NowLevel(),
                                                        event);
        }
    }
    SaveNow();
}

void FirebaseAnalyticsScript::OnApplicationPause(bool /*paused*/) {
    SaveNow();
}

void FirebaseAnalyticsScript::SaveNow() {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    store.SetInt(NOW_TIME_KEY, ToUnixDateTime());
    store.Flush();
}
