// World drawing: projection through the main camera, shaded faces, models by their looks, text and effects.
#include "engine/backend/sdl/WorldDrawer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/EffectDrawer.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Looks.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"

namespace engine::sdl {

namespace {

constexpr int kGrid = 5; // odd: an even grid leaves holes in the software renderer
// How far, in output pixels, a picture drawn as two triangles may stray from where the perspective puts
// it before its face is split into the grid.
constexpr float kAffineTolerance = 0.5f;

// The fourth component is 1, so the matrix's translation moves the point; directions are therefore
// taken as the difference of two applied points, as VisibleCells and Shadow do.
Vec3 Apply(const Mat4& m, Vec3 p) {
    auto v = m.Transform({p.x, p.y, p.z, 1.0f});
    return {v.x, v.y, v.z};
}

// Alpha stays as it is, so shading darkens a translucent face without changing how much shows
// through it.
Color Scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

} // namespace

bool WorldDrawer::Projector::Project(Vec3 world, Vec2& out, float& depth) const {
    Vec3 v = inverse * (world - position);
    depth = v.z;
    float nx = 0, ny = 0;
    if (ortho) {
        nx = v.x / (orthoSize * aspect);
        ny = v.y / orthoSize;
    } else {
        if (v.z < nearZ) {
            return false;
        }
        nx = v.x / (v.z * tanHalf * aspect);
        ny = v.y / (v.z * tanHalf);
    }
    out = {(nx + 1.0f) * 0.5f * width, height - (ny + 1.0f) * 0.5f * height};
    return true;
}

// The inverse of Project: pixel to normalised coordinates, then back through the camera's
// rotation. In perspective the rays share the camera's position and differ in direction; in
// orthographic view they are parallel and differ in origin. The direction isn't normalised, which
// suits VisibleCells because its t is measured in the same direction vector.
void WorldDrawer::Projector::Ray(Vec2 pixel, Vec3& origin, Vec3& direction) const {
    Quat rotation = inverse.Inverse();
    float nx = pixel.x / width * 2.0f - 1.0f, ny = 1.0f - pixel.y / height * 2.0f;
    if (ortho) {
        origin = position + rotation * Vec3{nx * orthoSize * aspect, ny * orthoSize, 0};
        direction = rotation * Vec3{0, 0, 1};
    } else {
        origin = position;
        direction = rotation * Vec3{nx * tanHalf * aspect, ny * tanHalf, 1};
    }
}

// Narrows the cell ranges of a tiled plane to what the camera sees. The caller must pass the full
// range in i0..j1: the early returns leave it untouched, which means drawing the whole plane. The
// ranges are half open, with i1 and j1 one past the last cell.
void WorldDrawer::VisibleCells(const Mat4& m, Vec3 s, float cx, float cy, int& i0, int& i1, int& j0,
                               int& j1) const {
    // Where the rays through the screen's corners meet the plane, in its own units; when one misses
    // (the horizon is in view) every cell may show.
    Vec3 o = Apply(m, {0, 0, 0});
    // The plane's local axes in world space, with the object's scale in them. Dividing by
    // ax.Dot(ax) below removes that scale again, so u and v come out in the units of s; this
    // relies on the two axes being perpendicular.
    Vec3 ax = Apply(m, {1, 0, 0}) - o, ay = Apply(m, {0, 1, 0}) - o;
    Vec3 normal = ax.Cross(ay);
    float uMin = 1e30f, uMax = -1e30f, vMin = 1e30f, vMax = -1e30f;
    for (Vec2 corner :
         {Vec2{0, 0}, Vec2{view_.width, 0}, Vec2{0, view_.height}, Vec2{view_.width, view_.height}}) {
        Vec3 from, dir;
        view_.Ray(corner, from, dir);
        float along = dir.Dot(normal);
        // A ray almost parallel to the plane would make the division below explode.
        if (std::fabs(along) < 1e-6f) {
            return;
        }
        float t = (o - from).Dot(normal) / along;
        // The plane lies behind this corner's ray, so the corner puts no bound on the visible
        // part.
        if (t <= 0.0f) {
            return;
        }
        Vec3 hit = from + dir * t - o;
        float u = hit.Dot(ax) / ax.Dot(ax), v = hit.Dot(ay) / ay.Dot(ay);
        uMin = std::min(uMin, u);
        uMax = std::max(uMax, u);
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
    }
    // One cell of slack on each side for the cells' overlap and rounding.
    auto clampTo = [](float value, int hi) {
        // The clamp comes before the cast because a hit near the horizon can be too large for an
        // int.
        return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(hi)));
    };
    // i1 and j1 are both input and output, so the cell counts are saved before they are
    // overwritten.
    int nx = i1, ny = j1;
    // u runs from the plane's centre, hence the half size. For s.x = 10 and cx = 1, uMin = -2.3
    // gives floor(2.7) - 1 = 1 and uMax = 1.2 gives ceil(6.2) + 1 = 8, so columns 1 to 7 are
    // drawn.
    i0 = clampTo(std::floor((uMin + 0.5f * s.x) / cx) - 1.0f, nx);
    i1 = clampTo(std::ceil((uMax + 0.5f * s.x) / cx) + 1.0f, nx);
    j0 = clampTo(std::floor((vMin + 0.5f * s.y) / cy) - 1.0f, ny);
    j1 = clampTo(std::ceil((vMax + 0.5f * s.y) / cy) + 1.0f, ny);
}

// How many design pixels one world unit covers at a depth, for something square-on to the camera.
// With height 1000, tanHalf 0.5 and depth 10 it is 1000 / (2 * 10 * 0.5) = 100. Depths under nearZ
// count as nearZ, which bounds the result; callers multiply by the output scale to get real
// pixels.
float WorldDrawer::Projector::PixelsPerUnit(float depth) const {
    if (ortho) {
        return height / (2.0f * orthoSize);
    }
    return height / (2.0f * std::max(nearZ, depth) * tanHalf);
}

// The light direction is fixed in world space, with -z pointing up from the ground. A face turned
// fully to it gets 0.62 + 0.38 = 1, one turned away keeps 0.62, and the scene's light_ scales
// both. The normal must have unit length.
float WorldDrawer::Shade(Vec3 n) const {
    const Vec3 toLight = Vec3{-0.4f, 0.55f, -1.0f}.Normalized();
    float k = 0.62f + 0.38f * std::max(0.0f, n.Dot(toLight));
    return k * light_;
}

// Projects one quad and queues it as an Item for the sort in Draw. Corners go bottom left, top
// left, top right, bottom right as seen from the front: this winding decides which side is culled
// and how the texture stands. Nothing enters pool_ until the last early return is past, so a
// rejected face leaves no stray vertices.
void WorldDrawer::Face(const Vec3 corners[4], Color color, SDL_Texture* texture, bool subdivide,
                       bool doubleSided, bool lit) {
    Vec3 c[4] = {corners[0], corners[1], corners[2], corners[3]};
    Vec3 n = (c[1] - c[0]).Cross(c[3] - c[0]).Normalized();
    Vec3 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    // The face is seen from behind. A double-sided one gets its normal flipped, so it is shaded
    // for the side in view. Orthographic views skip both the culling and the flip.
    if (n.Dot(view_.position - centre) < 0.0f && !view_.ortho) {
        if (!doubleSided) {
            return;
        }
        n = -n;
    }
    Item item;
    float zMin = std::min({c[0].z, c[1].z, c[2].z, c[3].z});
    float zMax = std::max({c[0].z, c[1].z, c[2].z, c[3].z});
    // Up is -z, so a flat face at most 0.2 above the ground plane counts as ground. Such faces are
    // drawn before everything else and can go into the static layer; a higher or tilted one from
    // the same pass is sorted by depth with the rest.
    item.ground = groundPass_ && zMax - zMin < 1e-3f && zMin > -0.2f;
    item.order = order_++;
    item.texture = texture;
    Color shaded = lit ? Scale(color, Shade(n)) : color;
    int grid = subdivide && texture != nullptr && !AffineWithin(c) ? kGrid : 1;
    const int count = (grid + 1) * (grid + 1);
    Vec2 pts[(kGrid + 1) * (kGrid + 1)];
    float depthSum = 0;
    for (int j = 0; j <= grid; ++j) {
        for (int i = 0; i <= grid; ++i) {
            float s = static_cast<float>(i) / grid, t = static_cast<float>(j) / grid;
            // s runs from left to right and t from bottom to top. The points are spread evenly in
            // the world and projected one by one, which is what brings the perspective into the
            // picture.
            Vec3 bottom = c[0] + (c[3] - c[0]) * s;
            Vec3 top = c[1] + (c[2] - c[1]) * s;
            float d = 0;
            // One point too near drops the whole face: there is no clipping against the near
            // plane.
            if (!view_.Project(bottom + (top - bottom) * t, pts[j * (grid + 1) + i], d)) {
                return; // behind the near plane
            }
            depthSum += d;
        }
    }
    if (OffScreen(pts, count)) {
        return;
    }
    // Ground is ordered by height, so a shadow at z = -0.004 comes after grass at z = 0. Other
    // faces use their mean depth, and a positive depth bias makes them count as nearer and be
    // drawn later.
    item.key = item.ground ? centre.z : depthSum / static_cast<float>(count) - depthBias_;
    // An index and not a pointer, because pool_ may reallocate while later faces are added.
    item.first = static_cast<uint32_t>(pool_.size());
    for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
            auto v = [&](int ii, int jj) {
                return Vertex{pts[jj * (grid + 1) + ii],
                              shaded,
                              {static_cast<float>(ii) / grid, 1.0f - static_cast<float>(jj) / grid}};
            };
            Vertex a = v(i, j), b = v(i, j + 1), cc = v(i + 1, j + 1), d = v(i + 1, j);
            // Translucent cells stay as they are, since an overlap would blend twice and show as
            // lines.
            if (grid > 1 && shaded.a >= 0.99f) {
                // The software renderer can leave hairline gaps between cells with exactly vertical or
                // horizontal edges (a tile turned by 90 degrees): opaque cells overlap by a fraction of
                // a pixel instead.
                Vec2 mid = (a.pos + cc.pos) * 0.5f;
                for (Vertex* p : {&a, &b, &cc, &d}) {
                    Vec2 out = p->pos - mid;
                    float len = out.Length();
                    if (len > 1e-3f) {
                        // Pushes the corner 0.6 design pixels outward along its diagonal. A corner
                        // at (10, 10) from the middle of its cell has length 14.14 and moves by
                        // about 0.42 in x and in y. The length test above avoids a division by
                        // zero in a collapsed cell.
                        p->pos = p->pos + out * (0.6f / len);
                    }
                }
            }
            // An exact screen rectangle may be drawn by the software renderer as a plain stretched copy,
            // which loses a turned picture's orientation: a hundredth of a pixel keeps it a true mesh.
            a.pos.x += 0.01f;
            for (const Vertex& out : {a, b, cc, a, cc, d}) {
                pool_.push_back(out);
            }
        }
    }
    item.count = static_cast<uint32_t>(pool_.size()) - item.first;
    items_.push_back(item);
}

// Decides for Face whether two triangles will do. An orthographic projection is linear, so there
// the two places coincide and no grid is used. In perspective, a gap of 2 design pixels at an
// output scale of 0.2 is 0.4 output pixels, under the tolerance; at scale 1 it is 2 and the face
// is split.
bool WorldDrawer::AffineWithin(const Vec3 c[4]) const {
    // Two triangles map the picture linearly across the screen; the perspective puts the face's centre
    // where its diagonals cross. Where those two places are under the tolerance apart (a small or
    // nearly square-on face) the grid would change no pixel.
    Vec2 p[4], centre;
    float depth = 0;
    for (int i = 0; i < 4; ++i) {
        if (!view_.Project(c[i], p[i], depth)) {
            return false;
        }
    }
    if (!view_.Project((c[0] + c[1] + c[2] + c[3]) * 0.25f, centre, depth)) {
        return false;
    }
    const Vec2 linear = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    return (centre - linear).Length() * outputScale_ < kAffineTolerance;
}

// Tests the bounding box of the points, so it may keep a slanted shape that just misses a corner
// of the screen but does not drop one that shows. Needs at least one point.
bool WorldDrawer::OffScreen(const Vec2* points, int count) const {
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    return x1 < 0.0f || y1 < 0.0f || x0 > view_.width || y0 > view_.height;
}

// The three-cornered counterpart of Face, without culling: the normal is turned toward the camera,
// so either winding gives a visible triangle shaded for the side in view.
void WorldDrawer::Triangle(const Vec3 p[3], Color color, bool lit) {
    Vec3 n = (p[1] - p[0]).Cross(p[2] - p[0]).Normalized();
    Vec3 centre = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
    if (n.Dot(view_.position - centre) < 0.0f) {
        n = -n;
    }
    Item item;
    item.order = order_++;
    Color shaded = lit ? Scale(color, Shade(n)) : color;
    float depthSum = 0;
    Vec2 pts[3];
    for (int i = 0; i < 3; ++i) {
        float d = 0;
        if (!view_.Project(p[i], pts[i], d)) {
            return;
        }
        depthSum += d;
    }
    if (OffScreen(pts, 3)) {
        return;
    }
    item.key = depthSum / 3.0f;
    item.first = static_cast<uint32_t>(pool_.size());
    item.count = 3;
    for (const Vec2& at : pts) {
        pool_.push_back({at, shaded, {0, 0}});
    }
    items_.push_back(item);
}

// Queues the top and, for a box deep enough, its four sides; the bottom is not drawn. The top is
// the face at -z, since up is -z, and it alone carries the texture.
void WorldDrawer::Box(const Mat4& m, Vec3 centre, Vec3 size, Color color, SDL_Texture* topTexture, bool lit) {
    // Coordinates are fractions of the size, so -0.5 to 0.5 spans the box around its centre.
    auto at = [&](float x, float y, float z) {
        return Apply(m, {centre.x + size.x * x, centre.y + size.y * y, centre.z + size.z * z});
    };
    const float h = 0.5f;
    Vec3 top[4] = {at(-h, -h, -h), at(-h, h, -h), at(h, h, -h), at(h, -h, -h)};
    Face(top, color, topTexture, true, false, lit);
    Vec3 worldSize = Apply(m, size) - Apply(m, {0, 0, 0});
    (void)worldSize;
    // Measured after the matrix, so the object's scale counts: a size of 0.5 scaled by 0.4 is 0.2
    // deep and gets no sides.
    Vec3 depthAxis = at(0, 0, h) - at(0, 0, -h);
    if (depthAxis.Length() < 0.25f) {
        return; // a thin slab (a tile): its sides would only fringe the neighbours
    }
    // Each side lists its corners in Face's winding as seen from outside, so the sides facing away
    // from a perspective camera are culled. Reordering them would turn a side inward.
    Vec3 south[4] = {at(-h, -h, h), at(-h, -h, -h), at(h, -h, -h), at(h, -h, h)};
    Vec3 north[4] = {at(h, h, h), at(h, h, -h), at(-h, h, -h), at(-h, h, h)};
    Vec3 east[4] = {at(h, -h, h), at(h, -h, -h), at(h, h, -h), at(h, h, h)};
    Vec3 west[4] = {at(-h, h, h), at(-h, h, -h), at(-h, -h, -h), at(-h, -h, h)};
    Face(south, color, nullptr, false, false, lit);
    Face(north, color, nullptr, false, false, lit);
    Face(east, color, nullptr, false, false, lit);
    Face(west, color, nullptr, false, false, lit);
}

void WorldDrawer::Shadow(const Mat4& m, float halfX, float halfY) {
    // A soft dark patch on the ground, a little toward the lower right as the light falls.
    Vec3 c = Apply(m, {0, 0, 0});
    Vec3 ax = Apply(m, {halfX, 0, 0}) - c, ay = Apply(m, {0, halfY, 0}) - c;
    // Dropping z lays the patch flat however the model is tilted; its height is the fixed -0.004
    // below, just above the ground at z = 0, whatever the object's own height.
    ax.z = 0;
    ay.z = 0;
    Vec3 o{c.x + 0.1f, c.y - 0.14f, -0.004f};
    Vec3 q[4] = {o - ax - ay, o - ax + ay, o + ax + ay, o + ax - ay};
    // Being flat and near z = 0, the patch passes Face's ground test and so lies under all items
    // that are not ground. The flag must be cleared again, or flat parts of the model drawn next
    // would be sorted as ground.
    groundPass_ = true;
    Face(q, {0.02f, 0.08f, 0.02f, 0.45f}, textures_.SoftDot(), false, true, false);
    groundPass_ = false;
}

// The drawing calls of a model look, as faces of this frame.
class WorldDrawer::ModelSink final : public ModelPainter {
public:
    explicit ModelSink(WorldDrawer& drawer) : drawer_(drawer) {}
    void Box(const Mat4& m, Vec3 centre, Vec3 size, Color color) override {
        drawer_.Box(m, centre, size, color);
    }
    void Face(const Vec3 corners[4], Color color, bool doubleSided, bool lit) override {
        drawer_.Face(corners, color, nullptr, false, doubleSided, lit);
    }
    void Triangle(const Vec3 corners[3], Color color, bool lit) override {
        drawer_.Triangle(corners, color, lit);
    }
    void Shadow(const Mat4& m, float halfX, float halfY) override { drawer_.Shadow(m, halfX, halfY); }

private:
    WorldDrawer& drawer_;
};

// Draws one renderer with its first material; without a material it is light grey and lit.
void WorldDrawer::Mesh(GameObject& object, MeshRenderer& renderer) {
    const auto& mats = renderer.SharedMaterials();
    MaterialPtr mat = mats.empty() ? nullptr : mats[0];
    Color color = mat != nullptr ? mat->color : Color{0.8f, 0.8f, 0.8f, 1};
    bool lit = mat == nullptr || mat->kind != "unlit";
    Mat4 m = object.transform().LocalToWorld();
    Vec3 s = renderer.mesh.size;
    // A picture is rasterised for the size it appears at on the screen (a tile seen from above is a
    // few dozen pixels wide at phone size), not at a fixed 256: a sixteenth of the memory and no
    // shimmer from a picture shrunk sixfold. A large plane shows its picture once per unit.
    float drawn = 256;
    if (mat != nullptr && !mat->texture.empty()) {
        Vec3 scale = object.transform().LossyScale();
        float unit = std::max(std::fabs(scale.x), std::fabs(scale.y));
        // For a plane tiled below, the picture covers about one cell and not the whole plane: 20
        // by 20 at scale 1 and 50 pixels per unit asks for 50 pixels, not 1000. If the object's
        // position can't be projected, the size stays at 256.
        float extent = s.x >= 2.0f && s.y >= 2.0f ? unit : std::max(std::fabs(s.x), std::fabs(s.y)) * unit;
        Vec2 at;
        float depth = 0;
        if (view_.Project(object.transform().Position(), at, depth)) {
            drawn = extent * view_.PixelsPerUnit(depth) * painter_.OutputScale();
        }
    }
    SDL_Texture* texture = nullptr;
    if (mat != nullptr && !mat->texture.empty()) {
        if (auto* e = textures_.ForSpritePath(mat->texture, drawn)) {
            texture = e->texture;
        }
    }
    switch (renderer.mesh.kind) {
    case MeshKind::Plane:
    case MeshKind::Quad: {
        // Marks the faces of this case as ground candidates and clears the mark on either break.
        struct GroundPass {
            bool& flag;
            explicit GroundPass(bool& f) : flag(f) { flag = true; }
            ~GroundPass() { flag = false; }
        } pass(groundPass_);
        if (texture != nullptr && s.x >= 2.0f && s.y >= 2.0f) {
            // A large textured plane (the grass) repeats its picture once per world unit; only the
            // cells the camera can see are drawn.
            int nx = static_cast<int>(std::ceil(s.x)), ny = static_cast<int>(std::ceil(s.y));
            // Cells are stretched to fit a whole number of them: a width of 2.5 gives 3 cells of
            // about 0.83.
            float cx = s.x / nx, cy = s.y / ny;
            int i0 = 0, i1 = nx, j0 = 0, j1 = ny;
            VisibleCells(m, s, cx, cy, i0, i1, j0, j1);
            for (int j = j0; j < j1; ++j) {
                for (int i = i0; i < i1; ++i) {
                    float x0 = -0.5f * s.x + i * cx, y0 = -0.5f * s.y + j * cy;
                    Vec3 c[4] = {Apply(m, {x0, y0, 0}), Apply(m, {x0, y0 + cy, 0}),
                                 Apply(m, {x0 + cx, y0 + cy, 0}), Apply(m, {x0 + cx, y0, 0})};
                    // Variants "<texture>_1".."_3", when they exist, break up the repetition; picked by
                    // the cell's place in the world, so a larger plane keeps the same pattern.
                    SDL_Texture* cell = texture;
                    Vec3 mid = (c[0] + c[2]) * 0.5f;
                    auto wx = static_cast<int32_t>(std::lround(mid.x)),
                         wy = static_cast<int32_t>(std::lround(mid.y));
                    uint32_t h = static_cast<uint32_t>(wx * 73856093) ^ static_cast<uint32_t>(wy * 19349663);
                    // Three of the eight remainders pick a variant and the other five keep the
                    // plain picture, as does a variant that isn't found.
                    if (int v = static_cast<int>(h % 8); v >= 1 && v <= 3) {
                        if (auto* e = textures_.ForSpriteVariant(mat->texture, v, drawn)) {
                            cell = e->texture;
                        }
                    }
                    Face(c, color, cell, false, true, false);
                }
            }
            break;
        }
        Vec3 c[4] = {Apply(m, {-0.5f * s.x, -0.5f * s.y, 0}), Apply(m, {-0.5f * s.x, 0.5f * s.y, 0}),
                     Apply(m, {0.5f * s.x, 0.5f * s.y, 0}), Apply(m, {0.5f * s.x, -0.5f * s.y, 0})};
        // A textured plane shows its picture's own colours, tinted but unshaded; a plain one is
        // shaded when its material is lit.
        Face(c, color, texture, true, true, lit && texture == nullptr);
        break;
    }
    case MeshKind::Box:
        Box(m, {0, 0, 0}, s, color, texture, lit);
        break;
    case MeshKind::Model:
        // Without a Looks subsystem, or without a look under this name, the model appears as a box
        // of its mesh size.
        if (const ModelLook* look = looks_ != nullptr ? looks_->Model(renderer.mesh.modelName) : nullptr) {
            ModelSink sink(*this);
            (*look)(sink, ModelView{object, renderer, m, s, time_});
        } else {
            Box(m, {0, 0, 0}, s, color, texture, lit);
        }
        break;
    }
}

// Queues one textured quad per line of text, lying in the object's own XY plane, so it turns and
// shrinks with the object.
void WorldDrawer::Text3D(GameObject& object, TextMesh& text) {
    if (text.text.empty()) {
        return;
    }
    Mat4 m = object.transform().LocalToWorld();
    Vec3 origin = Apply(m, {0, 0, 0});
    Vec2 screen;
    float depth = 0;
    if (!view_.Project(origin, screen, depth)) {
        return;
    }
    // Line height in local units: a character size of 0.5 with font size 20 gives 1. A font size
    // of zero or less counts as 13.
    float lineWorld = text.characterSize * static_cast<float>(text.fontSize > 0 ? text.fontSize : 13) * 0.1f;
    Vec3 up = Apply(m, {0, lineWorld, 0}) - origin;
    // The glyphs are rendered at about the height they have on the output. The clamp keeps distant
    // text from going under 6 pixels and near text from asking for huge textures.
    int px = std::clamp(static_cast<int>(up.Length() * view_.PixelsPerUnit(depth) * painter_.OutputScale()),
                        6, 200);
    const auto& lines = fonts_.Wrap(text.text, px, true, 0);
    const int col = AnchorColumn(text.anchor);
    const int row = AnchorRow(text.anchor);
    float total = lineWorld * static_cast<float>(lines.size());
    // Row 0 hangs the block below the origin, row 1 centres it and row 2 stands it on the origin.
    // Two lines of height 1 with row 1 start at top = 1, so the first spans 0 to 1 and the second
    // -1 to 0.
    float top = row == 0 ? 0.0f : row == 1 ? total / 2 : total;
    for (size_t i = 0; i < lines.size(); ++i) {
        const FontCache::Line* line = fonts_.Render(lines[i], px, true);
        if (line == nullptr) {
            // The heights come from the index i, so a skipped line still leaves its gap.
            continue;
        }
        // Keeps the rendered line's proportions: 90 by 30 pixels at a line height of 0.5 is 1.5
        // wide.
        float w = lineWorld * static_cast<float>(line->width) / std::max(1, line->height);
        float left = col == 0 ? 0.0f : col == 1 ? -w / 2 : -w;
        float y1 = top - lineWorld * static_cast<float>(i), y0 = y1 - lineWorld;
        Vec3 c[4] = {Apply(m, {left, y0, 0}), Apply(m, {left, y1, 0}), Apply(m, {left + w, y1, 0}),
                     Apply(m, {left + w, y0, 0})};
        Item item;
        item.order = order_++;
        item.texture = line->texture;
        float dsum = 0;
        Vec2 p[4];
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
            float d = 0;
            ok = ok && view_.Project(c[k], p[k], d);
            dsum += d;
        }
        if (!ok) {
            continue;
        }
        if (OffScreen(p, 4)) {
            continue;
        }
        item.key = dsum / 4.0f - 0.02f - text.depthBias; // in front of the face it sits on
        Vertex ll{p[0], text.color, {0, 1}}, ul{p[1], text.color, {0, 0}}, ur{p[2], text.color, {1, 0}},
            lr{p[3], text.color, {1, 1}};
        PushQuad(item, ll, ul, ur, lr);
    }
}

// Takes the corners in order around the quad and splits it along a to c. The caller sets the
// texture, key and order first, because the item is copied into the list here.
void WorldDrawer::PushQuad(Item& item, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    item.first = static_cast<uint32_t>(pool_.size());
    item.count = 6;
    for (const Vertex& v : {a, b, c, a, c, d}) {
        pool_.push_back(v);
    }
    items_.push_back(item);
}

// Draws each puff as a quad built in screen space, so it faces the camera whatever the object's
// rotation. Each has its own depth key, so a system can be partly in front of and partly behind
// another object.
void WorldDrawer::Effect(GameObject& object, ParticleSystem& system) {
    std::vector<Puff>& puffs = puffs_;
    puffs.clear();
    effects_.Puffs(looks_, system, puffs);
    Vec3 scale = object.transform().LossyScale();
    // The floor of 0.01 keeps the size positive when the object is scaled to nothing.
    float unit = std::max({std::fabs(scale.x), std::fabs(scale.y), 0.01f});
    Mat4 m = object.transform().LocalToWorld();
    for (const auto& puff : puffs) {
        Vec3 at = Apply(m, puff.offset);
        Vec2 centre;
        float depth = 0;
        if (!view_.Project(at, centre, depth)) {
            continue;
        }
        float d = puff.size * unit * view_.PixelsPerUnit(depth);
        // A puff stretched along the system's Y follows that axis as it appears on the screen.
        float angle = puff.angle;
        if (puff.alongY) {
            Vec2 ahead;
            float d2 = 0;
            // Projects a second point 0.2 further along the local Y and takes the angle between
            // the two on the screen. If that point is too near the camera, the puff keeps its own
            // angle.
            if (view_.Project(Apply(m, puff.offset + Vec3{0, 0.2f, 0}), ahead, d2)) {
                angle = std::atan2(ahead.y - centre.y, ahead.x - centre.x);
            }
        }
        float half = d * 0.5f, ca = std::cos(angle), sa = std::sin(angle);
        Vec2 along{ca * half * puff.stretch, sa * half * puff.stretch}, across{-sa * half, ca * half};
        Item item;
        item.order = order_++;
        item.key = depth;
        item.texture = textures_.SoftDot();
        Vertex a{centre - along + across, puff.color, {0, 1}}, b{centre - along - across, puff.color, {0, 0}},
            c{centre + along - across, puff.color, {1, 0}}, e{centre + along + across, puff.color, {1, 1}};
        Vec2 corners[4] = {a.pos, b.pos, c.pos, e.pos};
        if (OffScreen(corners, 4)) {
            continue;
        }
        PushQuad(item, a, b, c, e);
    }
}

// Builds the frame in steps that depend on each other: the camera's values go into view_, the
// world's objects fill items_ and pool_, the sort fixes the drawing order, and then the items go
// out. On the software renderer the leading ground items may come from a stored layer.
void WorldDrawer::Draw(World& world) {
    SDL_Renderer* r = painter_.Renderer();
    Camera* camera = Camera::Main(world);
    Color bg = camera != nullptr ? camera->clearColor : Color{0.55f, 0.8f, 0.45f, 1};
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(bg.r * 255), static_cast<Uint8>(bg.g * 255),
                           static_cast<Uint8>(bg.b * 255), 255);
    SDL_RenderClear(r);
    items_.clear();
    lastItems_ = lastVertices_ = 0;
    // Without a camera the frame is just the background colour, with the item list and counters
    // already reset.
    if (camera == nullptr) {
        return;
    }
    time_ = world.time().time;
    outputScale_ = painter_.OutputScale();
    looks_ = world.FindSubsystem<Looks>();
    view_.position = camera->transform().Position();
    view_.inverse = camera->transform().Rotation().Inverse();
    view_.tanHalf = std::tan(camera->fieldOfView * 0.5f * kDeg2Rad);
    view_.width = Canvas::kDesignWidth;
    view_.height = Canvas::kDesignHeight;
    view_.aspect = view_.width / view_.height;
    view_.nearZ = camera->nearClip;
    view_.ortho = camera->orthographic;
    view_.orthoSize = camera->orthographicSize;
    light_ = 1.0f;
    if (auto* light = world.FindObjectOfType<Light>(); light != nullptr && light->Enabled()) {
        // Intensity 1 gives exactly 1, the same as a scene without a light; 0 still leaves 0.55,
        // and values from 1.4 up stop at 1.18.
        light_ = 0.55f + 0.45f * std::clamp(light->intensity, 0.0f, 1.4f);
    }
    pool_.clear();
    world.ForEachObject([this](GameObject& o) {
        // Objects under a canvas belong to the UI and are not projected through the camera.
        if (o.IsDestroyed() || !o.ActiveInHierarchy() || Canvas::Of(o) != nullptr) {
            return;
        }
        o.ForEachComponent<MeshRenderer>([&](MeshRenderer& mr) {
            if (mr.Enabled()) {
                // Face reads the bias from this member, so it must be set before Mesh runs.
                depthBias_ = mr.mesh.depthBias;
                Mesh(o, mr);
            }
        });
        depthBias_ = 0.0f;
        if (auto* tm = o.GetComponent<TextMesh>()) {
            Text3D(o, *tm);
        }
        o.ForEachComponent<ParticleSystem>([&](ParticleSystem& ps) {
            if (ps.IsPlaying()) {
                Effect(o, ps);
            }
        });
    });
    // Every item has its own order, so this is the one order a stable sort would give (without the
    // buffer a stable sort allocates).
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // Ground comes first as one unbroken run, which the count below and StaticLayer rely on.
        if (a.ground != b.ground) {
            return a.ground;
        }
        if (a.key != b.key) {
            return a.key > b.key; // ground: higher z (further from the camera) first; others: far first
        }
        return a.order < b.order;
    });
    size_t ground = 0;
    while (ground < items_.size() && items_[ground].ground) {
        ++ground;
    }
    // held is how many leading items are already on the screen from the layer, so drawing goes on
    // from there; 0 means that all are drawn now.
    size_t held = painter_.Software() ? StaticLayer(ground, bg) : 0;
    DrawItems(held, items_.size());
    lastItems_ = items_.size();
    lastVertices_ = pool_.size();
    lastLayerItems_ = held;
}

// Draws the range in its sorted order. Only neighbours are merged, because collecting equal
// textures from further apart would break the far-to-near order: textures A A B A take three
// calls.
void WorldDrawer::DrawItems(size_t begin, size_t end) {
    // Runs of items with the same texture go to the renderer in one call.
    batch_.clear();
    SDL_Texture* batchTexture = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const Item& item = items_[i];
        // A null texture is a valid value for plain faces, so the empty batch, not a null texture,
        // tells that nothing is waiting.
        if (item.texture != batchTexture && !batch_.empty()) {
            painter_.Triangles(batch_, batchTexture);
            batch_.clear();
        }
        batchTexture = item.texture;
        batch_.insert(batch_.end(), pool_.begin() + item.first, pool_.begin() + item.first + item.count);
    }
    if (!batch_.empty()) {
        painter_.Triangles(batch_, batchTexture);
    }
}

// Covers the texture's address, the vertices and their count, but not the sort key or order. The
// vertices are already projected, so a camera move changes the hash just as a move of the object
// does.
uint64_t WorldDrawer::HashOf(const Item& item) const {
    uint64_t h = 1469598103934665603ull ^ reinterpret_cast<uintptr_t>(item.texture);
    const auto* bytes = reinterpret_cast<const unsigned char*>(pool_.data() + item.first);
    const size_t size = static_cast<size_t>(item.count) * sizeof(Vertex);
    for (size_t at = 0; at + 8 <= size; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h ^ item.count;
}

// Keeps the unchanged start of the sorted ground in a texture and returns how many items it
// covers. It must be a prefix: an item after a moving one has to be drawn over it and can't go
// into the layer. If item 120 of 400 changes each frame, the layer can hold items 0 to 119 and
// drawing resumes at 120, provided kMinLayerItems allows a layer that small.
size_t WorldDrawer::StaticLayer(size_t ground, Color background) {
    SDL_Renderer* r = painter_.Renderer();
    hashes_.resize(ground);
    for (size_t i = 0; i < ground; ++i) {
        hashes_[i] = HashOf(items_[i]);
    }
    const float scale = painter_.OutputScale();
    const int width = static_cast<int>(std::lround(view_.width * scale));
    const int height = static_cast<int>(std::lround(view_.height * scale));
    size_t held = layerHashes_.size();
    // The layer is kept while its size fits and its own items are unchanged, whatever happens to
    // later ones. The test held <= ground must come before std::equal, which reads held entries of
    // hashes_.
    bool reuse = layer_ != nullptr && layerWidth_ == width && layerHeight_ == height && held > 0 &&
                 held <= ground && std::equal(layerHashes_.begin(), layerHashes_.end(), hashes_.begin());
    if (!reuse) {
        // The ground items that stayed as they were since the last frame make the new layer; what
        // moves is drawn over it each frame.
        size_t same = 0;
        // On the first frame previousHashes_ is empty and nothing matches; while the camera moves,
        // the projected vertices differ and the run breaks off early.
        while (same < ground && same < previousHashes_.size() && hashes_[same] == previousHashes_[same]) {
            ++same;
        }
        held = same >= kMinLayerItems && RenderLayer(same, width, height, background) ? same : 0;
        // Set after RenderLayer, which may call DropLayer and clear this list. With held at 0 it
        // becomes empty, so the next frame can't reuse the layer.
        layerHashes_.assign(hashes_.begin(), hashes_.begin() + static_cast<std::ptrdiff_t>(held));
    }
    previousHashes_.assign(hashes_.begin(), hashes_.end());
    if (held > 0) {
        // Opaque and at the window's own size: a plain copy, no blending and no scaling.
        SDL_FRect all{0, 0, view_.width, view_.height};
        // The target rectangle is in design units, as for the items. The copy replaces the cleared
        // background, which the layer has in its own pixels.
        SDL_RenderCopyF(r, layer_, nullptr, &all);
    }
    return held;
}

// Draws the first count items over the background into the layer, creating the texture again when
// the size changed. On false no new layer was drawn, and the caller falls back to drawing the
// items directly.
bool WorldDrawer::RenderLayer(size_t count, int width, int height, Color background) {
    SDL_Renderer* r = painter_.Renderer();
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (layer_ == nullptr || layerWidth_ != width || layerHeight_ != height) {
        DropLayer();
        layer_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (layer_ == nullptr) {
            return false; // no render targets: everything is drawn each frame
        }
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
        layerWidth_ = width;
        layerHeight_ = height;
    }
    if (SDL_SetRenderTarget(r, layer_) != 0) {
        DropLayer();
        return false;
    }
    // The items are in design units, so the target needs its own scale to fill the layer's pixels.
    SDL_RenderSetScale(r, static_cast<float>(width) / view_.width, static_cast<float>(height) / view_.height);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(background.r * 255), static_cast<Uint8>(background.g * 255),
                           static_cast<Uint8>(background.b * 255), 255);
    SDL_RenderClear(r);
    DrawItems(0, count);
    // Back to the window before returning, since the caller copies the layer there next.
    SDL_SetRenderTarget(r, nullptr);
    ++layerRenders_;
    return true;
}

// Clears the size and hashes along with the texture, so StaticLayer can't take a destroyed layer
// for a usable one. Calling it with no layer does no harm.
void WorldDrawer::DropLayer() {
    if (layer_ != nullptr) {
        SDL_DestroyTexture(layer_);
        layer_ = nullptr;
    }
    layerWidth_ = layerHeight_ = 0;
    layerHashes_.clear();
}

// SDL frees a renderer's textures together with the renderer, so this drawer has to be destroyed
// first.
WorldDrawer::~WorldDrawer() {
    DropLayer();
}

} // namespace engine::sdl
