// The looks of particle effects, chosen by the effect's name: fire, smoke, water jet, splash, steam,
// explosion, the pass confetti and sparkles. Particles are a pure function of the system's play time,
// so a frame drawn twice looks the same and nothing is simulated.
//
// Contract. Puffs() lists soft dots in the system's local units (x right, y up the screen, z toward
// the camera when negative); the world drawer projects them, DrawScreen() draws them flat on the UI.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class ParticleSystem;
}

namespace engine::sdl {

class Painter;
class TextureCache;

class EffectDrawer {
public:
    struct Puff {
        Vec3 offset;
        float size = 0.1f; // diameter, local units
        Color color;
        float stretch = 1.0f; // length / width along `angle` (1: round)
        float angle = 0.0f;   // radians, on the screen
    };

    EffectDrawer(Painter& painter, TextureCache& textures) : painter_(painter), textures_(textures) {}

    static void Puffs(const ParticleSystem& system, std::vector<Puff>& out);
    // One puff as a textured quad around a logical-pixel centre.
    void DrawPuff(Vec2 centre, float diameterPixels, const Puff& puff);
    void DrawScreen(const ParticleSystem& system, Vec2 centre, float unitPixels);

private:
    Painter& painter_;
    TextureCache& textures_;
};

} // namespace engine::sdl
