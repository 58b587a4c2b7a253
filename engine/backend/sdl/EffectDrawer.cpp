// Procedural particle looks for the named effects.
#include "engine/backend/sdl/EffectDrawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/render/ParticleSystem.h"

namespace engine::sdl {

namespace {

float Frac(float v) {
    return v - std::floor(v);
}

// A repeatable pseudo-random number in [0, 1) for particle i of a kind.
float Hash(int i, int salt) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / 16777216.0f;
}

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Has(const std::string& name, const char* word) {
    return name.find(word) != std::string::npos;
}

void Fire(float t, std::vector<EffectDrawer::Puff>& out) {
    const Color yellow{1.0f, 0.92f, 0.35f, 1}, orange{1.0f, 0.5f, 0.1f, 1}, red{0.85f, 0.15f, 0.05f, 0};
    for (int i = 0; i < 18; ++i) {
        float p = Frac(t * 1.4f + Hash(i, 1));
        float x = (Hash(i, 2) - 0.5f) * 0.55f * (1.0f - p * 0.6f);
        Color c = p < 0.4f ? Mix(yellow, orange, p / 0.4f) : Mix(orange, red, (p - 0.4f) / 0.6f);
        out.push_back({{x * 1.3f, p * 0.7f, -0.75f - p * 0.9f}, 0.7f * (1.0f - p * 0.65f), c});
    }
    out.insert(out.begin(), {{0, 0.05f, -0.7f}, 1.5f, {1.0f, 0.55f, 0.15f, 0.35f}});
    out.push_back({{0, 0.08f, -0.75f}, 0.6f, {1.0f, 0.95f, 0.6f, 0.6f}});
}

void Smoke(float t, std::vector<EffectDrawer::Puff>& out) {
    for (int i = 0; i < 10; ++i) {
        float p = Frac(t * 0.45f + i / 10.0f);
        out.push_back({{(Hash(i, 3) - 0.5f) * 0.4f + p * 0.25f, 0.3f + p * 0.8f, -1.0f - p * 0.8f},
                       0.35f + p * 0.7f,
                       {0.35f, 0.35f, 0.38f, 0.45f * (1.0f - p)}});
    }
}

void Jet(float t, std::vector<EffectDrawer::Puff>& out) {
    const float length = 2.2f;
    for (int i = 0; i < 30; ++i) {
        float p = Frac(t * 2.2f + i / 30.0f);
        float spread = (Hash(i, 4) - 0.5f) * 0.18f * p;
        float arc = -std::sin(p * kPi) * 0.35f;
        out.push_back({{spread, p * length, -0.4f + arc},
                       0.16f + 0.16f * p,
                       Mix({0.85f, 0.97f, 1.0f, 0.95f}, {0.35f, 0.7f, 1.0f, 0.2f}, p),
                       1.8f,
                       0.0f});
    }
}

void Splash(float t, std::vector<EffectDrawer::Puff>& out) {
    for (int i = 0; i < 16; ++i) {
        float p = Frac(t * 1.6f + Hash(i, 5) * 0.5f);
        float a = 2 * kPi * i / 16.0f;
        float r = p * (0.45f + Hash(i, 6) * 0.35f);
        out.push_back({{std::cos(a) * r, std::sin(a) * r, -0.3f - std::sin(p * kPi) * 0.4f},
                       0.16f * (1.0f - p * 0.5f),
                       {0.7f, 0.9f, 1.0f, 0.9f * (1.0f - p)}});
    }
}

void Steam(float t, std::vector<EffectDrawer::Puff>& out) {
    for (int i = 0; i < 9; ++i) {
        float p = Frac(t * 0.7f + i / 9.0f);
        out.push_back({{(Hash(i, 7) - 0.5f) * 0.6f, p * 0.7f, -0.6f - p},
                       0.3f + p * 0.6f,
                       {1, 1, 1, 0.6f * (1.0f - p)}});
    }
}

void Explosion(float t, std::vector<EffectDrawer::Puff>& out) {
    float k = std::clamp(t / 0.7f, 0.0f, 1.0f);
    out.push_back({{0, 0, -0.6f}, 0.6f + 2.6f * k, {1.0f, 0.85f, 0.4f, 0.9f * (1 - k)}});
    out.push_back({{0, 0, -0.5f}, 0.4f + 1.6f * k, {1.0f, 1.0f, 0.9f, 1.0f - k}});
    for (int i = 0; i < 20; ++i) {
        float a = 2 * kPi * Hash(i, 8);
        float r = k * (0.8f + Hash(i, 9) * 1.0f);
        out.push_back({{std::cos(a) * r, std::sin(a) * r, -0.5f - k},
                       0.3f * (1 - k) + 0.05f,
                       Mix({1.0f, 0.7f, 0.2f, 1}, {0.6f, 0.1f, 0.05f, 0}, k)});
    }
    float s = std::clamp((t - 0.25f) / 1.2f, 0.0f, 1.0f);
    if (s > 0) {
        for (int i = 0; i < 8; ++i) {
            float a = 2 * kPi * i / 8.0f;
            out.push_back({{std::cos(a) * s * 0.8f, std::sin(a) * s * 0.8f + s * 0.4f, -1.0f},
                           0.6f + s,
                           {0.3f, 0.3f, 0.32f, 0.5f * (1 - s)}});
        }
    }
}

void Confetti(float t, std::vector<EffectDrawer::Puff>& out) {
    const Color colours[] = {{1.0f, 0.35f, 0.4f, 1},
                             {1.0f, 0.8f, 0.2f, 1},
                             {0.3f, 0.8f, 0.45f, 1},
                             {0.3f, 0.6f, 1.0f, 1},
                             {0.75f, 0.45f, 1.0f, 1}};
    for (int i = 0; i < 36; ++i) {
        float p = Frac(t * 0.6f + Hash(i, 10));
        float a = 2 * kPi * Hash(i, 11);
        float r = 0.3f + p * (1.2f + Hash(i, 12));
        Color c = colours[i % 5];
        c.a = 1.0f - p * p;
        out.push_back(
            {{std::cos(a) * r, std::sin(a) * r - p * p * 0.8f, -1.2f}, 0.16f, c, 2.2f, t * 6.0f + i});
    }
}

void Sparkle(float t, std::vector<EffectDrawer::Puff>& out) {
    for (int i = 0; i < 6; ++i) {
        float pulse = 0.5f + 0.5f * std::sin(t * 7.0f + i * 2.1f);
        float a = 2 * kPi * Hash(i, 13);
        float r = 0.25f + Hash(i, 14) * 0.35f;
        Vec3 at{std::cos(a) * r, std::sin(a) * r, -0.6f};
        Color c{1.0f, 0.97f, 0.7f, pulse};
        float size = 0.12f + 0.22f * pulse;
        out.push_back({at, size, c, 4.0f, 0.0f});
        out.push_back({at, size, c, 4.0f, kPi / 2});
    }
}

} // namespace

void EffectDrawer::Puffs(const ParticleSystem& system, std::vector<Puff>& out) {
    std::string name = system.effect;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    float t = system.Time();
    if (Has(name, "explo") || Has(name, "bomb") || Has(name, "crash")) {
        Explosion(t, out);
    } else if (Has(name, "smoke")) {
        Smoke(t, out);
    } else if (Has(name, "fire") || Has(name, "flame") || Has(name, "burn")) {
        Fire(t, out);
    } else if (Has(name, "splash")) {
        Splash(t, out);
    } else if (Has(name, "water") || Has(name, "jet") || Has(name, "spray") || Has(name, "hose")) {
        Jet(t, out);
    } else if (Has(name, "extingu") || Has(name, "steam") || Has(name, "vapor")) {
        Steam(t, out);
    } else if (Has(name, "pass") || Has(name, "clear") || Has(name, "confetti") || Has(name, "goal")) {
        Confetti(t, out);
    } else {
        Sparkle(t, out);
    }
}

void EffectDrawer::DrawPuff(Vec2 centre, float diameter, const Puff& puff) {
    float half = diameter * 0.5f;
    float ca = std::cos(puff.angle), sa = std::sin(puff.angle);
    Vec2 along{ca * half * puff.stretch, sa * half * puff.stretch};
    Vec2 across{-sa * half, ca * half};
    Vec2 q[4] = {centre - along + across, centre - along - across, centre + along - across,
                 centre + along + across};
    painter_.Quad(q, puff.color, textures_.SoftDot());
}

void EffectDrawer::DrawScreen(const ParticleSystem& system, Vec2 centre, float unitPixels) {
    std::vector<Puff> puffs;
    Puffs(system, puffs);
    for (const Puff& p : puffs) {
        DrawPuff({centre.x + p.offset.x * unitPixels, centre.y - p.offset.y * unitPixels},
                 p.size * unitPixels, p);
    }
}

} // namespace engine::sdl
