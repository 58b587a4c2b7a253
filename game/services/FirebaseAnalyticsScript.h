// Keeps the time of the last start or pause under "NowTime" and derives a login event from it at start.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

class FirebaseAnalyticsScript : public engine::Behaviour {
    ENGINE_COMPONENT(FirebaseAnalyticsScript)
public:
    static constexpr const char* NOW_TIME_KEY = "NowTime";

    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Local date and time as whole seconds since 1970-01-01 00:00:00, no time zone conversion; 64-bit,
    // so the saved time and the login days stay right after 2038.
    static int64_t ToUnixDateTime();
    // The login event for the seconds since the last visit; empty from five days on.
    static std::string LoginEventFor(int64_t elapsedSeconds);

private:
    static void SaveNow();
};
