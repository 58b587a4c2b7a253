// Particle effects drawn by their looks.
#include "engine/backend/sdl/EffectDrawer.h"

#include <cmath>

#include "engine/core/Log.h"

#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/render/Looks.h"
#include "engine/render/ParticleSystem.h"

namespace engine::sdl {

// An effect's look turns the system's time into a list of puffs, and each puff becomes one rotated
// quad textured with a soft dot. Puffs does not empty `out`, so DrawScreen clears its shared
// buffer before every call. Without a look `out` stays as it was.
void EffectDrawer::Puffs(const Looks* looks, const ParticleSystem& system, std::vector<Puff>& out) {
    const EffectLook* look = looks != nullptr ? looks->Effect(system.effect) : nullptr;
    if (look == nullptr) {
        if (unknown_.insert(system.effect).second) {
            log::Debug("sdl: no look for the effect \"" + system.effect + "\"; it is not drawn");
        }
        return;
    }
    (*look)(system.Time(), out);
}

void EffectDrawer::DrawPuff(Vec2 centre, float diameter, const Puff& puff) {
    float half = diameter * 0.5f;
    float ca = std::cos(puff.angle), sa = std::sin(puff.angle);
    // Stretch lengthens only the puff's own axis: diameter 10 with stretch 2 gives a quad 20 long
    // and 10 wide.
    Vec2 along{ca * half * puff.stretch, sa * half * puff.stretch};
    Vec2 across{-sa * half, ca * half};
    Vec2 q[4] = {centre - along + across, centre - along - across, centre + along - across,
                 centre + along + across};
    painter_.Quad(q, puff.color, textures_.SoftDot());
}

void EffectDrawer::DrawScreen(const Looks* looks, const ParticleSystem& system, Vec2 centre,
                              float unitPixels) {
    std::vector<Puff>& puffs = puffs_;
    puffs.clear();
    Puffs(looks, system, puffs);
    for (const Puff& p : puffs) {
        // Puff offsets point up while screen y grows downwards, hence the minus: centre y 100,
        // offset 2 and 10 pixels per unit give 80.
        DrawPuff({centre.x + p.offset.x * unitPixels, centre.y - p.offset.y * unitPixels},
                 p.size * unitPixels, p);
    }
}

} // namespace engine::sdl
