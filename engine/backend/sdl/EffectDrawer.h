// Particle effects as soft dots, by the look the world's Looks registry holds for each effect id.
//
// Contract. Puffs() lists the soft dots of a playing system in its local units; the world drawer
// projects them, DrawScreen() draws them flat on the UI. An effect id without a look draws nothing and
// is logged once.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Looks.h"

namespace engine {
class ParticleSystem;
}

namespace engine::sdl {

class Painter;
class TextureCache;

class EffectDrawer {
public:
    EffectDrawer(Painter& painter, TextureCache& textures) : painter_(painter), textures_(textures) {}

    void Puffs(const Looks* looks, const ParticleSystem& system, std::vector<Puff>& out);
    // One puff as a textured quad around a logical-pixel centre.
    void DrawPuff(Vec2 centre, float diameterPixels, const Puff& puff);
    void DrawScreen(const Looks* looks, const ParticleSystem& system, Vec2 centre, float unitPixels);

private:
    Painter& painter_;
    TextureCache& textures_;
    std::set<std::string> unknown_; // effect ids already logged as having no look
    std::vector<Puff> puffs_;       // kept from call to call so that drawing allocates nothing
};

} // namespace engine::sdl
