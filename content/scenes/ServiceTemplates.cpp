// Templates of the ad object, the ads-failed panel and the message box.
#include "content/scenes/SceneParts.h"

namespace content {
void RegisterServiceTemplates(engine::World& /*world*/) {}
} // namespace content
