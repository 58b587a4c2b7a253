// Schedules the four reminders when the app goes to the background and withdraws them when it returns.
#pragma once

#include "engine/core/Object.h"

namespace Travane {

class RegisterLocalPushNotificationScript : public engine::Behaviour {
    ENGINE_COMPONENT(RegisterLocalPushNotificationScript)
public:
    // Delays of the reminders after leaving the app, in seconds.
    static constexpr int ONE_DAY_SECONDS = 86400;
    static constexpr int TWO_DAYS_SECONDS = 172800;
    static constexpr int THREE_DAYS_SECONDS = 259200;
    static constexpr int ONE_WEEK_SECONDS = 604800;
    static constexpr int BADGE_COUNT = 1;

    // A launch is a return too: reminders left from an earlier run that was closed in the background
    // are withdrawn, as a resume would withdraw them.
    void Start() override;
    // Paused: register the channel and schedule the reminders from now; resumed: clear them all.
    void OnApplicationPause(bool paused) override;
};

} // namespace Travane
