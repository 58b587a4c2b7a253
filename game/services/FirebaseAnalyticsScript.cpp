// Login-day events and the saved "NowTime".
#include "game/services/FirebaseAnalyticsScript.h"

#include <array>
#include <cstdint>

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

int64_t FirebaseAnalyticsScript::ToUnixDateTime() {
    return engine::System::Now();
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
        // Saved by earlier versions as a 32-bit int, read the same; a clock at the ends of the range
        // must not overflow the difference.
        const int64_t saved = store.GetInt64(NOW_TIME_KEY, 0);
        int64_t elapsed = 0;
        if (__builtin_sub_overflow(ToUnixDateTime(), saved, &elapsed)) {
            elapsed = saved < 0 ? INT64_MAX : INT64_MIN;
        }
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
    store.SetInt64(NOW_TIME_KEY, ToUnixDateTime());
    store.Flush();
}
