// Draws the 3D world through the main camera: planes, boxes, models, 3D text and particle effects.
//
// Contract. Reads render state only (camera, mesh renderers with their materials, the light's
// intensity, text meshes, particle systems). A model is drawn by the look the world's Looks registry
// holds for its id (a plain box when there is none), an effect by the look of its effect id. Flat things
// on the ground are drawn first, in height and then creation order; everything else is sorted back to
// front by its depth in front of the camera. A textured face is split into an odd grid so that its
// picture follows the perspective, unless two triangles already put every pixel within half an output
// pixel of it (a small or square-on face). On the software renderer the ground items that stay as they
// were from one frame to the next (grass, roads, still shadows) are drawn once into the static layer, a
// texture at the window's size, and copied opaque and unscaled each frame; the items are still made and
// compared every frame, so a change shows in the frame it happens, and the layer is drawn again once
// the change holds still. On GL the ground goes out each frame as batched triangles, which cost it no
// more than copying the layer would, while the layer would hold a window-sized render target (2 MB at
// 540 x 960) and a second pipeline (drawing into a texture). Faces wholly off the screen are skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/backend/sdl/Painter.h"
#include "engine/core/Math.h"
#include "engine/render/Looks.h"
#include "engine/render/Material.h"

struct SDL_Texture;

namespace engine {
class World;
class GameObject;
class Camera;
class MeshRenderer;
class TextMesh;
class ParticleSystem;
class Looks;
} // namespace engine

namespace engine::sdl {

class TextureCache;
class FontCache;
class EffectDrawer;

class WorldDrawer {
public:
    WorldDrawer(Painter& painter, TextureCache& textures, FontCache& fonts, EffectDrawer& effects)
        : painter_(painter), textures_(textures), fonts_(fonts), effects_(effects) {}
    ~WorldDrawer();
    WorldDrawer(const WorldDrawer&) = delete;
    WorldDrawer& operator=(const WorldDrawer&) = delete;

    // Clears to the camera's background and draws the world (only the background without a camera).
    void Draw(World& world);

    // How many items, and vertices, the last frame drew (for tests and the bench).
    size_t LastItemCount() const { return lastItems_; }
    size_t LastVertexCount() const { return lastVertices_; }
    // How many of them came from the static layer, and how often that layer has been drawn.
    size_t LastLayerItemCount() const { return lastLayerItems_; }
    size_t LayerRenderCount() const { return layerRenders_; }
    // Forgets the static layer (its texture's contents were lost); the next frame draws it anew.
    void DropLayer();

private:
    struct Projector {
        Vec3 position;
        Quat inverse;
        float tanHalf = 0.5f;
        float aspect = 0.5625f;
        float width = 1080, height = 1920;
        float nearZ = 0.3f;
        bool ortho = false;
        float orthoSize = 5;
        // Logical pixel (Y down) and depth; false behind the near plane.
        bool Project(Vec3 world, Vec2& out, float& depth) const;
        float PixelsPerUnit(float depth) const;
        // The ray from the camera through a logical pixel, in world units.
        void Ray(Vec2 pixel, Vec3& origin, Vec3& direction) const;
    };
    struct Item {
        bool ground = false;
        float key = 0; // ground: world z (drawn high z first); others: depth
        uint64_t order = 0;
        SDL_Texture* texture = nullptr;
        uint32_t first = 0, count = 0; // its vertices in pool_
    };

    // A flat face given by its four world corners (lower left, upper left, upper right, lower right of
    // its picture), shaded by its normal.
    void Face(const Vec3 corners[4], Color color, SDL_Texture* texture, bool subdivide, bool doubleSided,
              bool lit);
    void Triangle(const Vec3 p[3], Color color, bool lit);
    // Adds the item with the two triangles (a, b, c) and (a, c, d).
    void PushQuad(Item& item, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    // Whether the face with these world corners shows its picture within kAffineTolerance output pixels
    // of the perspective when drawn as two triangles (false behind the near plane).
    bool AffineWithin(const Vec3 corners[4]) const;
    // Whether the points' bounding box lies wholly outside the screen.
    bool OffScreen(const Vec2* points, int count) const;
    // A box in the object's local frame (centre and size in local units), through matrix `m`.
    void Box(const Mat4& m, Vec3 centre, Vec3 size, Color color, SDL_Texture* topTexture = nullptr,
             bool lit = true);
    void Mesh(GameObject& object, MeshRenderer& renderer);
    void Shadow(const Mat4& m, float halfX, float halfY);
    // Narrows the cell range [i0, i1) x [j0, j1) of a plane of size `s` (cells cx by cy) to the cells
    // the camera can see.
    void VisibleCells(const Mat4& m, Vec3 s, float cx, float cy, int& i0, int& i1, int& j0, int& j1) const;
    void Text3D(GameObject& object, TextMesh& text);
    void Effect(GameObject& object, ParticleSystem& system);
    float Shade(Vec3 normal) const;
    void DrawItems(size_t begin, size_t end);
    uint64_t HashOf(const Item& item) const;
    // Copies the static layer (drawing it first when it changed) and returns how many of the first
    // `ground` items it holds.
    size_t StaticLayer(size_t ground, Color background);
    bool RenderLayer(size_t count, int width, int height, Color background);

    // Fewer unchanged ground items than this are drawn directly.
    static constexpr size_t kMinLayerItems = 8;

    Painter& painter_;
    TextureCache& textures_;
    FontCache& fonts_;
    EffectDrawer& effects_;
    class ModelSink;

    const Looks* looks_ = nullptr;
    Projector view_;
    // Kept from frame to frame so that a steady frame allocates nothing.
    std::vector<Item> items_;
    std::vector<Vertex> pool_;
    std::vector<Vertex> batch_;
    std::vector<Puff> puffs_;
    uint64_t order_ = 0;
    float light_ = 1.0f;
    float outputScale_ = 1.0f; // output pixels per logical pixel, this frame
    float depthBias_ = 0.0f;   // the renderer being drawn sorts as if this much nearer the camera
    bool groundPass_ = false;  // flat faces emitted now may join the ground layer (planes, shadows)
    double time_ = 0;
    size_t lastItems_ = 0;
    size_t lastLayerItems_ = 0;
    size_t lastVertices_ = 0;
    size_t layerRenders_ = 0;

    // The static layer: the unchanged ground items drawn once into a texture at the window's size.
    SDL_Texture* layer_ = nullptr;
    int layerWidth_ = 0, layerHeight_ = 0;
    std::vector<uint64_t> hashes_;         // this frame's ground items
    std::vector<uint64_t> previousHashes_; // last frame's
    std::vector<uint64_t> layerHashes_;    // the items the layer holds
};

} // namespace engine::sdl
