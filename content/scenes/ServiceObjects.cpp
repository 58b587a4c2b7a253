// The game scene's objects for analytics and reminders, made once per process and kept across scenes.
//
// "GAManager" carries GAManagerScript and FirebaseAnalyticsScript; "LocalPushNotification" carries
// RegisterLocalPushNotificationScript. Both survive scene switches, so the game scene builds them
// only on its first entry: when the player comes back from a reward or collection scene, the objects
// made at launch are still there, and building them again would leave a second analytics manager
// alive for the rest of the process (and log a second login event). Keeping the reminder object
// alive as well means leaving the app from any scene schedules the reminders.
#include "content/scenes/SceneParts.h"

#include "engine/core/World.h"
#include "game/services/FirebaseAnalyticsScript.h"
#include "game/services/GAManagerScript.h"
#include "game/services/RegisterLocalPushNotificationScript.h"

namespace content {

void AddServiceObjects(engine::World& world) {
    if (world.FindObjectOfType<GAManagerScript>() == nullptr) {
        engine::GameObject* manager = world.CreateObject("GAManager");
        manager->AddComponent<GAManagerScript>(); // marks its object to survive scene switches
        manager->AddComponent<FirebaseAnalyticsScript>();
    }
    if (world.FindObjectOfType<Travane::RegisterLocalPushNotificationScript>() == nullptr) {
        engine::GameObject* reminders = world.CreateObject("LocalPushNotification");
        reminders->AddComponent<Travane::RegisterLocalPushNotificationScript>();
        world.DontDestroyOnLoad(reminders);
    }
}

} // namespace content
