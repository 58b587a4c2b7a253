// The reminders: channel and four notifications on leaving, all withdrawn on return.
#include "game/services/RegisterLocalPushNotificationScript.h"

#include <array>
#include <string>

#include "engine/platform/System.h"
#include "game/services/LocalPushNotificationScript.h"
#include "game/state/LanguageScript.h"

namespace Travane {

void RegisterLocalPushNotificationScript::Start() {
    LocalPushNotificationScript::AllClear();
}

// The pausing branch clears nothing itself; it counts on the last launch or resume having
// withdrawn the earlier set.
void RegisterLocalPushNotificationScript::OnApplicationPause(bool paused) {
    if (!paused) {
        LocalPushNotificationScript::AllClear();
        return;
    }
    using eDISPLAY_NO = LanguageScript::eDISPLAY_NO;
    // The product name is the channel id and every reminder's title.
    const std::string productName = engine::System::ProductName();

    // Texts are looked up at each pause rather than kept from Start.
    const std::string channelName = LanguageScript::GetStr(eDISPLAY_NO::ANDROID_LOCALPUSH_CHANNEL_NAME);
    const std::string description = LanguageScript::GetStr(eDISPLAY_NO::ANDROID_LOCALPUSH_DESCRIPTION);
    // Registered before scheduling because Android drops a notification whose channel does not
    // exist. The two name parts are joined without a separator, so any space must come from the
    // localized string.
    LocalPushNotificationScript::RegisterChannel(productName, productName + channelName, description);

    struct Reminder {
        std::string text;
        int elapsedTime;
    };
    // Delays all count from the pause, not from one another: leaving at second 1000 gives fire
    // times 87400, 173800, 260200 and 605800.
    const std::array<Reminder, 4> reminders = {{
        {LanguageScript::GetStr(eDISPLAY_NO::LOCALPUSH_ONEDAY), ONE_DAY_SECONDS},
        {LanguageScript::GetStr(eDISPLAY_NO::LOCALPUSH_TWODAY), TWO_DAYS_SECONDS},
        {LanguageScript::GetStr(eDISPLAY_NO::LOCALPUSH_THREEDAY), THREE_DAYS_SECONDS},
        {LanguageScript::GetStr(eDISPLAY_NO::LOCALPUSH_ONEWEEK), ONE_WEEK_SECONDS},
    }};
    for (const Reminder& reminder : reminders) {
        // The last argument must equal the channel id registered above.
        LocalPushNotificationScript::AddSchedule(productName, reminder.text, BADGE_COUNT,
                                                 reminder.elapsedTime, productName);
    }
}

} // namespace Travane
