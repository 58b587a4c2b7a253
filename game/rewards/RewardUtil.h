// Small helpers shared by the reward screens: showing objects, setting texts, finding the ad controller.
#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace engine {
class World;
}

namespace Travane {
class AdMobControllerScript;
}

namespace Travane::rewards {

// Shows or hides the object, if there is one.
void SetShown(const engine::ObjectHandle& object, bool shown);
// Whether the object exists and is shown itself (its own active flag).
bool IsShown(const engine::ObjectHandle& object);
// Sets the label's text, if there is a label.
void SetText(const engine::Handle<engine::Text>& label, std::string text);
// The ad controller on the scene object "AdMob", or none (logged: reward buttons then do nothing).
engine::Handle<AdMobControllerScript> FindAdMob(engine::World& world);

} // namespace Travane::rewards
