// The game scene's objects for analytics and reminders.
#include "content/scenes/SceneParts.h"

namespace content {
void AddServiceObjects(engine::World& /*world*/) {}
} // namespace content
