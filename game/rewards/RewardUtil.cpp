// Small helpers shared by the reward screens.
#include "game/rewards/RewardUtil.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/Catalogue.h"
#include "game/services/AdMobControllerScript.h"

namespace Travane::rewards {

// Lets the screens use scene handles without testing them first: on an empty handle the setters do
// nothing and the query answers false. The ad lookup likewise returns an empty handle instead of
// failing.
void SetShown(const engine::ObjectHandle& object, bool shown) {
    if (engine::GameObject* go = object.Get()) {
        go->SetActive(shown);
    }
}

bool IsShown(const engine::ObjectHandle& object) {
    engine::GameObject* go = object.Get();
    return go != nullptr && go->ActiveSelf();
}

void SetText(const engine::Handle<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(std::move(text));
    }
}

engine::Handle<AdMobControllerScript> FindAdMob(engine::World& world) {
    AdMobControllerScript* ad = AdMobControllerScript::Find(world);
    // Logged once, at the lookup; the empty handle still has to be tested before each use.
    if (ad == nullptr) {
        engine::log::Error(std::string("no ad controller on a scene object \"") + catalogue::kAdObjectName +
                           "\"");
    }
    return engine::Handle<AdMobControllerScript>(ad);
}

} // namespace Travane::rewards
