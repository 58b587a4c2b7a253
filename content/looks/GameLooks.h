// The game's looks: the ids its templates give models and effects, and their registration.
#pragma once

namespace engine {
class World;
}

namespace content::looks {

// Models (a mesh renderer's model id).
inline constexpr const char* kHouse = "house";
inline constexpr const char* kCoin = "coin";          // spinning, with its "Get" jump
inline constexpr const char* kStar = "star";          // spinning, with its "Get" jump
inline constexpr const char* kCoinFlat = "coin_flat"; // still, in the material's colour
inline constexpr const char* kStarFlat = "star_flat"; // still, in the material's colour
// Fire engines: one body, each with its own equipment on the roof. Materials: body, cab, trim.
inline constexpr const char* kFireEngineLadder = "fire_engine_ladder";
inline constexpr const char* kFireEngineCannon = "fire_engine_cannon";
inline constexpr const char* kFireEngineReel = "fire_engine_reel";
inline constexpr const char* kFireEngineTanker = "fire_engine_tanker";
inline constexpr const char* kFireEngineStar = "fire_engine_star";

// Effects (a particle system's effect id).
inline constexpr const char* kPass = "pass";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kSmoke = "smoke";
inline constexpr const char* kFireLoop = "fire_loop";
inline constexpr const char* kFireBurst = "fire_burst";
inline constexpr const char* kWaterSplash = "water_splash";
inline constexpr const char* kExtinguished = "extinguished";
inline constexpr const char* kWaterJet = "water_jet";
inline constexpr const char* kSparkle = "kirakira";

// Registers every look above with the world's Looks.
void Register(engine::World& world);

} // namespace content::looks
