// The game's looks: houses, fire engines, coins and stars, and its particle effects.
#include "content/looks/GameLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Looks.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace content::looks {

using engine::Color;
using engine::kPi;
using engine::Mat4;
using engine::ModelPainter;
using engine::ModelView;
using engine::Puff;
using engine::Quat;
using engine::Vec3;

namespace {

// Transforms a point with w = 1, so the translation of m is included. To get a direction, callers
// subtract two transformed points, which cancels the translation.
Vec3 Apply(const Mat4& m, Vec3 p) {
    auto v = m.Transform({p.x, p.y, p.z, 1.0f});
    return {v.x, v.y, v.z};
}

// Alpha is left alone so that shading never changes transparency. Nothing is clamped: a factor
// such as 1.08 can push a bright channel above 1.
Color Scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The colour of a material slot of the renderer, or `fallback` when the slot is empty.
Color SlotColour(const ModelView& view, size_t slot, Color fallback) {
    const auto& mats = view.renderer.SharedMaterials();
    return slot < mats.size() && mats[slot] != nullptr ? mats[slot]->color : fallback;
}

const Color kDefaultBody{0.9f, 0.22f, 0.27f, 1};
const Color kRoofs[4] = {
    {0.89f, 0.34f, 0.18f, 1}, {0.25f, 0.47f, 0.85f, 1}, {0.2f, 0.62f, 0.4f, 1}, {0.55f, 0.33f, 0.75f, 1}};

// What a fire engine carries on its roof. Register ties each value to a model id, and FireEngine
// switches on it after drawing the common body.
enum class Equipment { Ladder, Cannon, Reel, Tanker, Star };

// Wraps v into one cycle. Because it uses floor, a negative value also counts upward: -0.25 gives
// 0.75.
float Frac(float v) {
    return v - std::floor(v);
}

// A repeatable pseudo-random number in [0, 1) for particle i of a kind.
float Hash(int i, int salt) {
    // Unsigned arithmetic wraps by definition, so the products may overflow. The result depends on
    // i and salt alone, which lets the effects below be redrawn from the time without storing
    // particles. Each use has its own salt, so that a particle's phase, angle and radius do not
    // follow one another.
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
    // stays below 1.
    return (h & 0xFFFFFF) / 16777216.0f;
}

// Blends alpha along with the colour, so mixing toward a colour whose alpha is 0 also fades the
// puff out. t is clamped, so the result stays between a and b.
Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Stateless like the other looping effects: p is a flame's age from 0 to 1, restarting about every
// 0.7 seconds at a phase of its own. Height here is negative z, toward the camera, so flames rise
// by lowering z.
void Fire(float t, std::vector<Puff>& out) {
    const Color yellow{1.0f, 0.92f, 0.35f, 1}, orange{1.0f, 0.5f, 0.1f, 1}, red{0.85f, 0.15f, 0.05f, 0};
    for (int i = 0; i < 18; ++i) {
        float p = Frac(t * 1.4f + Hash(i, 1));
        float x = (Hash(i, 2) - 0.5f) * 0.55f * (1.0f - p * 0.6f);
        // Yellow turns to orange over the first 40% of a flame's life, then to a red with alpha 0.
        // At p = 0.2 it is halfway to orange; at p = 0.7 it is halfway to red and half
        // transparent. The flame is gone when p wraps, so its jump back to the base does not show.
        Color c = p < 0.4f ? Mix(yellow, orange, p / 0.4f) : Mix(orange, red, (p - 0.4f) / 0.6f);
        out.push_back({{x * 1.3f, p * 0.7f, -0.75f - p * 0.9f}, 0.7f * (1.0f - p * 0.65f), c});
    }
    // The wide glow is inserted at the front of the list, ahead of the flames, while the small
    // bright core is appended after them.
    out.insert(out.begin(), {{0, 0.05f, -0.7f}, 1.5f, {1.0f, 0.55f, 0.15f, 0.35f}});
    out.push_back({{0, 0.08f, -0.75f}, 0.6f, {1.0f, 0.95f, 0.6f, 0.6f}});
}

void Smoke(float t, std::vector<Puff>& out) {
    for (int i = 0; i < 10; ++i) {
        // Phases are spaced evenly, a tenth of a cycle apart, so the column has no gaps. Each puff
        // lives about 2.2 seconds, growing from 0.35 to 1.05 while its alpha falls to 0.
        float p = Frac(t * 0.45f + i / 10.0f);
        out.push_back({{(Hash(i, 3) - 0.5f) * 0.4f + p * 0.25f, 0.3f + p * 0.8f, -1.0f - p * 0.8f},
                       0.35f + p * 0.7f,
                       {0.35f, 0.35f, 0.38f, 0.45f * (1.0f - p)}});
    }
}

void Jet(float t, std::vector<Puff>& out) {
    const float length = 2.2f;
    for (int i = 0; i < 30; ++i) {
        float p = Frac(t * 2.2f + i / 30.0f);
        float spread = (Hash(i, 4) - 0.5f) * 0.18f * p;
        // Lifts the stream in an arch along +Y: z goes from -0.4 to -0.75 at half length and back
        // to -0.4 at the end. The sideways spread grows with p, so all drops leave from one point.
        float arc = -std::sin(p * kPi) * 0.35f;
        out.push_back({{spread, p * length, -0.4f + arc},
                       0.16f + 0.16f * p,
                       Mix({0.85f, 0.97f, 1.0f, 0.95f}, {0.35f, 0.7f, 1.0f, 0.2f}, p),
                       1.8f,
                       0.0f,
                       true});
    }
}

void Splash(float t, std::vector<Puff>& out) {
    for (int i = 0; i < 16; ++i) {
        // Phases differ by less than half a cycle, so the drops stay bunched and the splash pulses
        // instead of flowing evenly.
        float p = Frac(t * 1.6f + Hash(i, 5) * 0.5f);
        float a = 2 * kPi * i / 16.0f;
        float r = p * (0.45f + Hash(i, 6) * 0.35f);
        out.push_back({{std::cos(a) * r, std::sin(a) * r, -0.3f - std::sin(p * kPi) * 0.4f},
                       0.16f * (1.0f - p * 0.5f),
                       {0.7f, 0.9f, 1.0f, 0.9f * (1.0f - p)}});
    }
}

void Steam(float t, std::vector<Puff>& out) {
    for (int i = 0; i < 9; ++i) {
        float p = Frac(t * 0.7f + i / 9.0f);
        out.push_back({{(Hash(i, 7) - 0.5f) * 0.6f, p * 0.7f, -0.6f - p},
                       0.3f + p * 0.6f,
                       {1, 1, 1, 0.6f * (1.0f - p)}});
    }
}

void Explosion(float t, std::vector<Puff>& out) {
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
    // The smoke ring starts at 0.25 seconds, while the flash is still fading, and takes 1.2
    // seconds to spread. At t = 0.85, s is 0.5 and its alpha 0.25.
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

void Confetti(float t, std::vector<Puff>& out) {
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
        // Fades slowly at first and quickly at the end: alpha is still 0.75 at half life. The same
        // square pulls the pieces down along y, like gravity.
        c.a = 1.0f - p * p;
        out.push_back(
            {{std::cos(a) * r, std::sin(a) * r - p * p * 0.8f, -1.2f}, 0.16f, c, 2.2f, t * 6.0f + i});
    }
}

void Sparkle(float t, std::vector<Puff>& out) {
    for (int i = 0; i < 6; ++i) {
        // Only brightness and size change with time; the positions come from Hash and stay put.
        // The offset of 2.1 radians per particle keeps them from twinkling together.
        float pulse = 0.5f + 0.5f * std::sin(t * 7.0f + i * 2.1f);
        float a = 2 * kPi * Hash(i, 13);
        float r = 0.25f + Hash(i, 14) * 0.35f;
        Vec3 at{std::cos(a) * r, std::sin(a) * r, -0.6f};
        Color c{1.0f, 0.97f, 0.7f, pulse};
        float size = 0.12f + 0.22f * pulse;
        out.push_back({at, size, c, 4.0f, 0.0f});
        // The same puff again, a quarter turn round, so that the pair forms a cross.
        out.push_back({at, size, c, 4.0f, kPi / 2});
    }
}

// Every measure is a fraction of s, and up is negative z. With s.z = 1 the walls run from 0 to
// -0.45 and the ridge lies at -0.8.
void House(ModelPainter& p, const Mat4& m, Vec3 s, Color wall, bool burning) {
    p.Shadow(m, s.x * 0.95f, s.y * 0.95f);
    // The model stands on the ground at its origin: walls up to zTop, the ridge above them.
    float zTop = -0.45f * s.z;
    float zBottom = 0.0f;
    Color walls = burning ? Scale(wall, 0.72f) : wall;
    p.Box(m, {0, 0, (zTop + zBottom) / 2}, {s.x * 0.86f, s.y * 0.86f, zBottom - zTop}, walls);
    // Door on the south wall.
    p.Box(m, {0, -s.y * 0.43f, zBottom - 0.18f * s.z}, {s.x * 0.22f, 0.02f * s.y, 0.36f * s.z},
          burning ? Color{0.2f, 0.15f, 0.12f, 1} : Color{0.55f, 0.33f, 0.2f, 1});
    // Pitched roof, ridge along X.
    uint64_t pick = static_cast<uint64_t>(std::fabs(m.at(0, 3) * 7.0f + m.at(1, 3) * 13.0f));
    // The roof colour follows from the house's position, so it is the same in every frame without
    // being stored; moving a house may change it. At (2, 3) the sum is 14 + 39 = 53, and 53 % 4
    // picks roof 1. The fabs above keeps a negative sum from being cast to an unsigned type.
    Color roof = burning ? Color{0.42f, 0.25f, 0.2f, 1} : kRoofs[pick % 4];
    // The roof spans the full size while the walls take 0.86 of it, which leaves overhanging
    // eaves.
    float hx = s.x * 0.5f, hy = s.y * 0.5f, zRidge = -0.8f * s.z;
    auto P = [&](float x, float y, float z) { return Apply(m, {x, y, z}); };
    Vec3 northSlope[4] = {P(hx, hy, zTop), P(hx, 0, zRidge), P(-hx, 0, zRidge), P(-hx, hy, zTop)};
    Vec3 southSlope[4] = {P(-hx, -hy, zTop), P(-hx, 0, zRidge), P(hx, 0, zRidge), P(hx, -hy, zTop)};
    p.Face(northSlope, Scale(roof, 1.08f), true, true);
    p.Face(southSlope, Scale(roof, 0.82f), true, true);
    // Rows of tiles: darker bands along each slope, a little above it so they sort in front.
    for (float f : {0.3f, 0.65f}) {
        for (float side : {-1.0f, 1.0f}) {
            // f runs down the slope from 0 at the ridge to 1 at the eaves. For a size of 1 and f =
            // 0.3, y is 0.15 and z is -0.695, raised to -0.707 by the small lift.
            float y = side * hy * f, z = zRidge + (zTop - zRidge) * f - 0.012f * s.z;
            float y2 = side * hy * (f + 0.07f), z2 = zRidge + (zTop - zRidge) * (f + 0.07f) - 0.012f * s.z;
            Vec3 band[4] = {P(-hx, y, z), P(-hx, y2, z2), P(hx, y2, z2), P(hx, y, z)};
            p.Face(band, Scale(roof, side > 0 ? 0.85f : 0.66f), true, true);
        }
    }
    // The gables close the triangles between wall top and ridge. They stand at 0.86 of the half
    // width, flush with the walls, and the west one lists its base corners the other way round so
    // that both wind alike seen from outside.
    Vec3 gableE[3] = {P(hx * 0.86f, -hy * 0.86f, zTop), P(hx * 0.86f, hy * 0.86f, zTop),
                      P(hx * 0.86f, 0, zRidge)};
    Vec3 gableW[3] = {P(-hx * 0.86f, hy * 0.86f, zTop), P(-hx * 0.86f, -hy * 0.86f, zTop),
                      P(-hx * 0.86f, 0, zRidge)};
    p.Triangle(gableE, walls, true);
    p.Triangle(gableW, walls, true);
    // Ridge cap and chimney.
    p.Box(m, {0, 0, zRidge}, {s.x * 1.02f, s.y * 0.08f, 0.04f * s.z}, Scale(roof, 0.75f));
    // With s.z = 1 the chimney spans -0.525 to -0.825. The slope passes through its middle, at
    // about -0.68, so its foot is buried and its top just clears the ridge.
    p.Box(m, {hx * 0.5f, hy * 0.35f, (zTop + zRidge) / 2 - 0.05f * s.z},
          {s.x * 0.14f, s.y * 0.14f, 0.3f * s.z},
          burning ? Color{0.15f, 0.12f, 0.1f, 1} : Color{0.75f, 0.42f, 0.3f, 1});
}

// Draws the shared body first and the roof equipment last. The front is +Y, and material slots 0,
// 1 and 2 give body, cab and trim, each with a fallback when empty.
void FireEngine(ModelPainter& p, const ModelView& view, Equipment equipment) {
    const Mat4& m = view.matrix;
    const Vec3 s = view.size;
    const double time = view.time;
    p.Shadow(m, s.x * 0.8f, s.y * 0.75f);
    Color body = SlotColour(view, 0, kDefaultBody);
    body.a = 1.0f;
    Color cabColour = SlotColour(view, 1, Scale(body, 1.08f));
    Color trimColour = SlotColour(view, 2, Color{0.75f, 0.8f, 0.86f, 1});
    // Takes centre and size as fractions of the model's size. With the 0.56 wide model of
    // BuildVehicle, a wheel at x = -0.4 lands at -0.224.
    auto B = [&](Vec3 c, Vec3 size, Color col) {
        p.Box(m, {c.x * s.x, c.y * s.y, c.z * s.z}, {size.x * s.x, size.y * s.y, size.z * s.z}, col);
    };
    const Color dark{0.17f, 0.18f, 0.26f, 1}, white{0.96f, 0.97f, 1.0f, 1}, glass{0.55f, 0.82f, 1.0f, 1},
        silver = trimColour;
    for (float x : {-0.4f, 0.4f}) {
        for (float y : {-0.3f, 0.3f}) {
            // The centre is half the height above the origin, so the wheels just touch the ground.
            B({x, y, -0.11f}, {0.12f, 0.22f, 0.22f}, dark);
        }
    }
    B({0, 0, -0.1f}, {0.78f, 0.98f, 0.1f}, dark);
    B({0, -0.12f, -0.32f}, {0.8f, 0.74f, 0.42f}, body);
    // A little wider and longer than the body (0.82 against 0.8), so the stripe stands out from
    // its sides instead of coinciding with them.
    B({0, -0.12f, -0.2f}, {0.82f, 0.76f, 0.06f}, white);
    B({0, 0.35f, -0.29f}, {0.8f, 0.28f, 0.36f}, cabColour);
    B({0, 0.35f, -0.475f}, {0.82f, 0.3f, 0.02f}, body);
    B({0, 0.46f, -0.4f}, {0.68f, 0.06f, 0.12f}, glass);
    B({0, 0.33f, -0.475f}, {0.64f, 0.16f, 0.01f}, glass);
    // True for the first half of each quarter second. The two lamps read it in opposite senses, so
    // one is bright while the other is dim.
    bool flash = std::fmod(time * 4.0, 1.0) < 0.5;
    B({-0.16f, 0.26f, -0.5f}, {0.2f, 0.08f, 0.06f},
      flash ? Color{1, 0.2f, 0.2f, 1} : Color{0.55f, 0.1f, 0.1f, 1});
    B({0.16f, 0.26f, -0.5f}, {0.2f, 0.08f, 0.06f},
      flash ? Color{0.2f, 0.35f, 0.6f, 1} : Color{0.3f, 0.6f, 1, 1});
    B({-0.3f, 0.5f, -0.2f}, {0.12f, 0.02f, 0.08f}, {1, 0.95f, 0.6f, 1});
    B({0.3f, 0.5f, -0.2f}, {0.12f, 0.02f, 0.08f}, {1, 0.95f, 0.6f, 1});
    // The body's top is at -0.53, so the equipment is placed at about that height or above it.
    // There is no default case: a new kind of equipment needs its own case or the roof stays bare.
    switch (equipment) {
    case Equipment::Ladder:
        B({-0.14f, -0.12f, -0.56f}, {0.05f, 0.8f, 0.05f}, silver);
        B({0.14f, -0.12f, -0.56f}, {0.05f, 0.8f, 0.05f}, silver);
        for (int i = 0; i < 7; ++i) {
            B({0, -0.48f + i * 0.12f, -0.565f}, {0.3f, 0.03f, 0.03f}, silver);
        }
        break;
    case Equipment::Cannon:
        B({0, -0.2f, -0.58f}, {0.3f, 0.3f, 0.1f}, silver);
        B({0, 0.0f, -0.63f}, {0.09f, 0.42f, 0.07f}, white);
        break;
    case Equipment::Reel: // and a chequered stripe
        B({0, -0.22f, -0.6f}, {0.5f, 0.3f, 0.14f}, white);
        B({0, -0.22f, -0.68f}, {0.52f, 0.08f, 0.02f}, {0.9f, 0.2f, 0.2f, 1});
        for (int i = 0; i < 5; ++i) {
            // Each check is 0.075 wide at a spacing of 0.15, so dark and white alternate evenly.
            // The checks are slightly taller and longer than the white stripe and show in front of
            // it.
            B({-0.3f + i * 0.15f, -0.12f, -0.2f}, {0.075f, 0.78f, 0.065f}, dark);
        }
        break;
    case Equipment::Tanker:
        B({0, -0.12f, -0.62f}, {0.62f, 0.66f, 0.18f}, white);
        B({0, -0.12f, -0.715f}, {0.64f, 0.12f, 0.01f}, {0.3f, 0.7f, 1.0f, 1});
        break;
    case Equipment::Star: { // a gold star on the roof and gold trim
        Vec3 c = Apply(m, {0, -0.14f * s.y, -0.545f * s.z});
        // Subtracting the transformed origin leaves a pure direction, still turned and scaled by
        // the matrix.
        Vec3 ax = Apply(m, {0.3f * s.x, 0, 0}) - Apply(m, {0, 0, 0});
        // Uses s.x here too, so the star keeps its proportions although the vehicle is longer than
        // it is wide.
        Vec3 ay = Apply(m, {0, 0.3f * s.x, 0}) - Apply(m, {0, 0, 0});
        Vec3 pts[10];
        for (int i = 0; i < 10; ++i) {
            float a = kPi / 2 + i * kPi / 5;
            // Even points are the tips and odd ones the notches. The first tip, at a quarter turn,
            // points to the front of the engine.
            float r = i % 2 == 0 ? 1.0f : 0.42f;
            pts[i] = c + ax * (std::cos(a) * r) + ay * (std::sin(a) * r);
        }
        for (int i = 0; i < 10; ++i) {
            Vec3 tri[3] = {c, pts[i], pts[(i + 1) % 10]};
            p.Triangle(tri, {1.0f, 0.82f, 0.2f, 1}, false);
        }
        B({0, -0.12f, -0.2f}, {0.83f, 0.77f, 0.04f}, {1.0f, 0.82f, 0.2f, 1});
        break;
    }
    }
}

void Spinner(ModelPainter& p, const Mat4& m, Vec3 s, bool star, Color colour, double time, bool spinning) {
    // Turning about its upright axis; never quite edge-on, so a still frame still reads as a coin.
    float spin = spinning ? static_cast<float>(std::cos(time * 3.0)) : 1.0f;
    // Keeps at least 0.3 of the width without losing the direction of the turn: 0.1 becomes 0.3
    // and -0.1 becomes -0.3.
    spin = std::copysign(std::max(0.3f, std::fabs(spin)), spin);
    Vec3 c = Apply(m, {0, 0, 0});
    // The turn is shown by squeezing the x axis alone; the height stays full.
    Vec3 ax = (Apply(m, {0.5f * s.x, 0, 0}) - c) * spin;
    Vec3 ay = Apply(m, {0, 0.5f * s.y, 0}) - c;
    Color face = colour;
    Color rim = Scale(colour, 0.7f);
    if (std::fabs(spin) < 0.05f) {
        ax = ax * (0.05f / std::max(1e-3f, std::fabs(spin)));
    }
    auto ring = [&](float r, Color col, float z) {
        const int n = star ? 10 : 20;
        // Added after the matrix has been applied, so the lift is along world z whatever the
        // pickup's rotation.
        Vec3 lift{0, 0, z};
        for (int i = 0; i < n; ++i) {
            float a0 = kPi / 2 + 2 * kPi * i / n, a1 = kPi / 2 + 2 * kPi * (i + 1) / n;
            // Every second corner of a star is drawn in to 0.45 of the radius. Both ends of a
            // segment use the same rule, so neighbouring triangles share their corners.
            float r0 = star && i % 2 == 1 ? r * 0.45f : r, r1 = star && (i + 1) % 2 == 1 ? r * 0.45f : r;
            Vec3 tri[3] = {c + lift, c + lift + ax * (std::cos(a0) * r0) + ay * (std::sin(a0) * r0),
                           c + lift + ax * (std::cos(a1) * r1) + ay * (std::sin(a1) * r1)};
            p.Triangle(tri, col, false);
        }
    };
    ring(1.0f, rim, 0.0f);
    // The smaller face lies 0.01 nearer the camera than the rim, which remains visible as a border
    // between 0.8 and 1.0 of the radius.
    ring(0.8f, face, -0.01f);
    if (!star) {
        // Takes its alpha from the given colour, so the highlight fades together with the rest of
        // the coin.
        ring(0.45f, {1.0f, 0.95f, 0.6f, colour.a}, -0.02f);
    }
}

// A burning house shows a playing fire somewhere in its tree.
bool Burning(const engine::GameObject& house) {
    // Searched again on each call, so a house regains its normal colours once its fire stops
    // playing. Other effects, such as smoke, do not count.
    for (auto* ps : house.GetComponentsInChildren<engine::ParticleSystem>()) {
        if (ps->IsPlaying() && (ps->effect == kFireLoop || ps->effect == kFireBurst)) {
            return true;
        }
    }
    return false;
}

void HouseLook(ModelPainter& p, const ModelView& view) {
    const auto& mats = view.renderer.SharedMaterials();
    // Calling rfind from position 0 tests for a prefix, so any material whose name begins with
    // HouseScorch counts. The empty and null checks must come first.
    bool scorched = !mats.empty() && mats[0] != nullptr && mats[0]->name.rfind("HouseScorch", 0) == 0;
    // This light wall is still darkened by House, which treats a scorched house as burning: 0.95
    // becomes about 0.68.
    Color wall = scorched ? Color{0.95f, 0.89f, 0.77f, 1} : SlotColour(view, 0, {0.8f, 0.8f, 0.8f, 1});
    House(p, view.matrix, view.size, wall, scorched || Burning(view.object));
}

// A pickup's "Get" animation: it jumps toward the camera, grows and fades for a second.
void PickupLook(ModelPainter& p, const ModelView& view, bool star) {
    Color gold = star ? Color{1.0f, 0.85f, 0.15f, 1} : Color{1.0f, 0.78f, 0.1f, 1};
    Mat4 m = view.matrix;
    Vec3 s = view.size;
    auto* anim = view.object.GetComponent<engine::Animator>();
    if (anim != nullptr && anim->Enabled() && anim->CurrentState() == "Get") {
        // Held at 1 once the second is over, so a pickup that is still there stays fully
        // transparent instead of growing further.
        float t = std::clamp(anim->StateTime(), 0.0f, 1.0f);
        // Multiplied on the left, so the jump is measured outside the pickup's own rotation and
        // scale. Halfway through, it has moved 0.2 along y and 0.6 toward the camera, at 1.3 times
        // its size and alpha 0.75.
        m = Mat4::TRS({0, 0.4f * t, -1.2f * t}, Quat::Identity(), {1, 1, 1}) * m;
        s = s * (1.0f + 0.6f * t);
        gold.a = 1.0f - t * t;
    }
    Spinner(p, m, s, star, gold, view.time, true);
}

void FlatPickupLook(ModelPainter& p, const ModelView& view, bool star) {
    Spinner(p, view.matrix, view.size, star, SlotColour(view, 0, {0.8f, 0.8f, 0.8f, 1}), view.time, false);
}

} // namespace

// Must run before RegisterPuzzleTemplates, as Install does: that function looks up each skin's
// model here and replaces a skin whose model has no look with the plain ladder truck.
void Register(engine::World& world) {
    auto& looks = world.Subsystem_<engine::Looks>();
    looks.RegisterModel(kHouse, HouseLook);
    looks.RegisterModel(kCoin, [](ModelPainter& p, const ModelView& v) { PickupLook(p, v, false); });
    looks.RegisterModel(kStar, [](ModelPainter& p, const ModelView& v) { PickupLook(p, v, true); });
    looks.RegisterModel(kCoinFlat, [](ModelPainter& p, const ModelView& v) { FlatPickupLook(p, v, false); });
    looks.RegisterModel(kStarFlat, [](ModelPainter& p, const ModelView& v) { FlatPickupLook(p, v, true); });
    const std::pair<const char*, Equipment> engines[] = {{kFireEngineLadder, Equipment::Ladder},
                                                         {kFireEngineCannon, Equipment::Cannon},
                                                         {kFireEngineReel, Equipment::Reel},
                                                         {kFireEngineTanker, Equipment::Tanker},
                                                         {kFireEngineStar, Equipment::Star}};
    for (const auto& [id, equipment] : engines) {
        // The equipment is copied into the lambda, which outlives this loop.
        looks.RegisterModel(id, [equipment = equipment](ModelPainter& p, const ModelView& v) {
            FireEngine(p, v, equipment);
        });
    }
    looks.RegisterEffect(kPass, Confetti);
    looks.RegisterEffect(kExplosion, Explosion);
    looks.RegisterEffect(kSmoke, Smoke);
    looks.RegisterEffect(kFireLoop, Fire);
    // Both fire ids share one drawing function; the templates set them apart by looping and
    // duration.
    looks.RegisterEffect(kFireBurst, Fire);
    looks.RegisterEffect(kWaterSplash, Splash);
    looks.RegisterEffect(kExtinguished, Steam);
    looks.RegisterEffect(kWaterJet, Jet);
    looks.RegisterEffect(kSparkle, Sparkle);
}

} // namespace content::looks
