// The game's content: every scene, object template and resource provider, installed into a world.
// The composition root of the game: the mid-end calls Install on every world it builds.
#pragma once

namespace engine {
class World;
}

namespace content {

// Registers every scene, object template and resource provider of the game in `world`.
void Install(engine::World& world);

} // namespace content
