// The reward scenes: "ProgressResult", "StarRoulette" and "ItemCollection".
#include "content/scenes/SceneParts.h"

namespace content {
void RegisterRewardScenes(engine::World& /*world*/) {}
} // namespace content
