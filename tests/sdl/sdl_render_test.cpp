// Offscreen rendering: every scene draws, known pixels show what the state says, Japanese text has glyphs.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/scenes/UiBuilder.h"
#include <SDL.h>

#include "engine/backend/sdl/EffectDrawer.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/Pixels.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/backend/sdl/UiDrawer.h"
#include "engine/backend/sdl/WorldDrawer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/System.h"
#include "engine/render/Camera.h"
#include "engine/render/Looks.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Catalogue.h"
#include "game/Game.h"
#include "game/state/GlobalDataScript.h"
#include "tests/support/TempDir.h"
#include "tools/cli/SimBridge.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One hidden window for the whole suite: opening a GL context costs far more than a frame.
class SdlRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Overwrite is 0, so an audio driver already set in the environment stays in force.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        app_ = new sdl::SdlApp();
        sdl::SdlApp::Options o;
        o.width = 540;
        o.height = 960;
        o.offscreen = true;
        o.vsync = false;
        o.audio = false;
        std::string error;
        ASSERT_TRUE(app_->Open(o, error)) << error;
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    // Each test starts from reset game state, an empty store held in memory and a new World of the
    // logical screen size. No save file on disk is read or written. The log is cleared last, so
    // lines logged during this setup are not counted against the test.
    void SetUp() override {
        ASSERT_NE(app_, nullptr);
        game::ResetProcessState();
        KeyValueStore::Current().Close();
        ASSERT_TRUE(KeyValueStore::Current().OpenInMemory());
        World& w = World::Reset();
        w.screen() = {1080, 1920};
        log::Clear();
    }
    // The world is shut down while the store is still open; closing the store first would take it
    // away from objects that are still being torn down.
    void TearDown() override {
        World::Current().Shutdown();
        KeyValueStore::Current().Close();
        System::Reset();
    }

    // Draws the world as it stands, without running a frame, so a change made just before the call
    // must show through drawing alone. The read is checked with EXPECT because ASSERT does not
    // compile in a function that returns a value. In the result, At takes picture pixels with y
    // from the top, while AtScreen takes screen points with y from the bottom.
    static sdl::Pixels Render(World& w) {
        app_->Draw(w);
        sdl::Pixels p;
        EXPECT_TRUE(app_->ReadPixels(p));
        return p;
    }
    // Takes the lines out of the log, so a second call reports only what was logged since the
    // first. Tests that loop over cases rely on this to count the errors of one case at a time.
    static std::vector<std::string> SdlErrors() {
        std::vector<std::string> out;
        for (auto& line : log::Take()) {
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            // Errors of other parts of the engine are left out.
            if (line.level == LogLevel::Error && line.text.rfind("sdl:", 0) == 0) {
                out.push_back(line.text);
            }
        }
        return out;
    }
    // Looks along +z at the plane z = 0 from 10 units away, so a smaller z is nearer to the
    // camera. The clear colour is black, which lets tests read channels near zero as "nothing was
    // drawn here".
    static GameObject* MakeCamera(World& w) {
        GameObject* cam = w.CreateObject("Main Camera");
        cam->SetTag(Camera::kMainCameraTag);
        cam->transform().SetPosition({0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->clearColor = {0, 0, 0, 1};
        return cam;
    }
    // Size is the mesh's own size, not the transform's scale: {12, 12, 0} at the origin reaches
    // from -6 to 6 both ways. The material is shared, and a test can swap it later on a single
    // renderer.
    static MeshRenderer* MakePlane(World& w, const std::string& name, Vec3 pos, Vec3 size, MaterialPtr m) {
        GameObject* go = w.CreateObject(name);
        go->transform().SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh.kind = MeshKind::Plane;
        r->mesh.size = size;
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // Green has to lead both other channels by more than 0.12. The grass tint (0.45, 0.78, 0.35)
    // leads by 0.33 and 0.43, which leaves room for what the texture does to it.
    static bool Greenish(Color c) { return c.g > c.r + 0.12f && c.g > c.b + 0.12f; }
    // Grey means channels less than 0.1 apart and a red value between 0.2 and 0.8. The brightness
    // limits matter: without them the black clear colour and plain white would pass as road.
    static bool Greyish(Color c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.1f && c.r > 0.2f && c.r < 0.8f;
    }

    static sdl::SdlApp* app_;
};
sdl::SdlApp* SdlRender::app_ = nullptr;

// A software renderer of its own on a surface of the given size, drawing 1080 x 1920 design units,
// with the parts every drawer shares. Members go in reverse order, the renderer after its users.
struct SoftwareTarget {
    explicit SoftwareTarget(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                  SDL_FreeSurface),
          renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer), painter(renderer.get()),
          textures(renderer.get()), fonts(renderer.get()), effects(painter, textures) {
        // SDL scales the logical screen to fit and centres it. A 540 x 960 surface is filled at
        // scale 0.5; one of 900 x 960 also gets scale 0.5, so the picture is 540 wide with a bar
        // of 180 pixels on each side.
        SDL_RenderSetLogicalSize(renderer.get(), 1080, 1920);
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    }
    // The drawn pixel at (x, y) of the surface, y from the top, once the renderer has flushed.
    std::array<Uint8, 4> At(int x, int y) {
        // SDL may hold draw commands back in a batch, so without the flush the surface could still
        // show the state before them.
        SDL_RenderFlush(renderer.get());
        // The pitch is in bytes and the pixels are four bytes wide, hence the division by 4 before
        // adding x.
        Uint32 px = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
        std::array<Uint8, 4> c{};
        SDL_GetRGBA(px, surface->format, &c[0], &c[1], &c[2], &c[3]);
        return c;
    }
    // The renderer draws into this surface's memory, so the surface is declared first: it is built
    // before the renderer and freed after it.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface;
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer;
    sdl::Painter painter;
    sdl::TextureCache textures;
    sdl::FontCache fonts;
    sdl::EffectDrawer effects;
};

TEST_F(SdlRender, EveryGameSceneDrawsAPictureWithoutErrors) {
    for (const char* scene : {"GameMain", "ProgressResult", "StarRoulette", "ItemCollection"}) {
        SCOPED_TRACE(scene);
        // The loop replaces the World made in SetUp, so the screen size has to be set again for
        // each scene.
        World& w = World::Reset();
        w.screen() = {1080, 1920};
        game::ResetProcessState();
        content::Install(w);
        ASSERT_TRUE(w.HasScene(scene));
        w.StartScene(scene);
        for (int i = 0; i < 10; ++i) {
            w.RunFrame(1.0f / 60.0f);
        }
        // Drops what the ten frames logged, so the error check below covers the drawing alone.
        log::Clear();
        sdl::Pixels p = Render(w);
        ASSERT_FALSE(p.Empty());
        // A real picture, not one flat colour: count distinct colours on a coarse grid.
        std::set<uint32_t> colours;
        // On a 540 x 960 picture a step of 16 gives 34 x 60 = 2040 samples.
        for (int y = 0; y < p.height; y += 16) {
            for (int x = 0; x < p.width; x += 16) {
                Color c = p.At(x, y);
                // Each channel is cut to 5 bits, 0 to 31, and the three are packed into one
                // number: white becomes 31 << 10 | 31 << 5 | 31 = 32767. Nearly equal shades fall
                // together, so slight noise does not pass for a rich picture.
                colours.insert((uint32_t(c.r * 31) << 10) | (uint32_t(c.g * 31) << 5) | uint32_t(c.b * 31));
            }
        }
        EXPECT_GT(colours.size(), 12u);
        EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
        w.Shutdown();
    }
}

TEST_F(SdlRender, RoadAndGrassDifferAtATileCentre) {
    World& w = World::Current();
    GameObject* cam = MakeCamera(w);
    Materials::Register("SdlTest/Grass",
                        Material{"Grass", {0.45f, 0.78f, 0.35f, 1}, "Textures/ground", "standard"});
    Materials::Register("SdlTest/Road", Material{"Road", Color::White(), "Textures/road", "unlit"});
    // The ground lies at z = 0.02, just behind the road at z = 0 as seen from the camera, so the
    // road must cover it where the two overlap.
    MakePlane(w, "Ground", {0, 0, 0.02f}, {12, 12, 0}, Materials::Load("SdlTest/Grass"));
    MakePlane(w, "Road", {1, 0, 0}, {1, 1, 0}, Materials::Load("SdlTest/Road"));
    w.RunFrame(1.0f / 60.0f);
    sdl::Pixels p = Render(w);
    auto* camera = cam->GetComponent<Camera>();
    // The road tile spans x from 0.5 to 1.5 and y from -0.5 to 0.5, so (1.3, 0.3) is on it. The
    // point (-2, 0) is beside the tile and still on the ground, which reaches to -6.
    Vec3 road = camera->WorldToScreenPoint({1.3f, 0.3f, 0});
    Vec3 grass = camera->WorldToScreenPoint({-2, 0, 0});
    Color r = p.AtScreen({road.x, road.y});
    Color g = p.AtScreen({grass.x, grass.y});
    EXPECT_TRUE(Greyish(r)) << r.r << " " << r.g << " " << r.b;
    EXPECT_TRUE(Greenish(g)) << g.r << " " << g.g << " " << g.b;
    EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
}

TEST_F(SdlRender, LitAndUnlitStarsAndShownAndHiddenPanels) {
    World& w = World::Current();
    MakeCamera(w);
    GameObject* canvas = content::ui::MakeCanvas(w, "Canvas");
    // Positions count from the canvas centre with y up, so (-250, 300) is screen point (290,
    // 1260). The two stars lie 500 apart and are 200 wide, so neither reaches the other's sample
    // point.
    content::ui::MakeImage(w, canvas, "Lit", {-250, 300}, {200, 200}, "Framework/Graphics/star_true");
    content::ui::MakeImage(w, canvas, "Unlit", {250, 300}, {200, 200}, "Framework/Graphics/star_false");
    Image* panel =
        content::ui::MakeImage(w, canvas, "Panel", {0, -400}, {400, 300}, {}, {0.9f, 0.1f, 0.1f, 1});
    w.RunFrame(1.0f / 60.0f);

    // Canvas centre (0, 0) is the screen centre (540, 960).
    sdl::Pixels shown = Render(w);
    Color lit = shown.AtScreen({540 - 250, 960 + 300});
    Color unlit = shown.AtScreen({540 + 250, 960 + 300});
    // A lit star is yellow: strong red and green, little blue. The unlit one is told apart by
    // having almost no hue, its channels less than 0.15 apart.
    EXPECT_GT(lit.r, 0.8f);
    EXPECT_GT(lit.g, 0.6f);
    EXPECT_LT(lit.b, 0.45f);
    EXPECT_LT(std::max({unlit.r, unlit.g, unlit.b}) - std::min({unlit.r, unlit.g, unlit.b}), 0.15f);
    Color on = shown.AtScreen({540, 960 - 400});
    EXPECT_GT(on.r, 0.8f);
    EXPECT_LT(on.g, 0.2f);

    // No frame is run between hiding the panel and drawing again, so the drawer itself has to
    // respect the inactive object.
    panel->gameObject().SetActive(false);
    sdl::Pixels hidden = Render(w);
    Color off = hidden.AtScreen({540, 960 - 400});
    EXPECT_LT(off.r, 0.1f) << "a hidden panel must not be drawn";
    EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
}

TEST_F(SdlRender, ModelsAndEffectsAreDrawnByTheLooksRegisteredForTheirIds) {
    World& w = World::Current();
    GameObject* cam = MakeCamera(w);
    auto& looks = w.Subsystem_<Looks>();
    // The look draws with the matrix and size it is handed, so the box appears wherever the object
    // stands. Its red is its own: the object carries the blue material, and red at the sample
    // point proves that the look was used.
    looks.RegisterModel("test_red_block", [](ModelPainter& p, const ModelView& v) {
        p.Box(v.matrix, {0, 0, 0}, v.size, {0.9f, 0.1f, 0.1f, 1});
    });
    // The puff's position (0, 0, 0) is relative to the effect's object, as the green is looked for
    // at x = 1 where that object stands. The unnamed first argument is not used.
    looks.RegisterEffect("test_green_dot", [](float, std::vector<Puff>& out) {
        out.push_back({{0, 0, 0}, 1.5f, {0.1f, 0.9f, 0.1f, 1}});
    });
    Materials::Register("SdlTest/Blue", Material{"Blue", {0.1f, 0.1f, 0.9f, 1}, "", "unlit"});
    struct Case {
        const char* name;
        float x;
        MeshKind kind;
        const char* model; // or the effect id when kind is not a model
        bool effect;
    };
    // Each row stands at its own x, two units from the next, so the one-unit models do not touch
    // and each can be sampled at its centre. The mesh kind is read only for rows that are not
    // effects.
    const Case cases[] = {
        {"registered model", -3, MeshKind::Model, "test_red_block", false},
        {"unknown model: a plain box in its material", -1, MeshKind::Model, "no_such_model", false},
        {"registered effect", 1, MeshKind::Box, "test_green_dot", true},
        {"unknown effect: nothing", 3, MeshKind::Box, "no_such_effect", true},
    };
    for (const Case& c : cases) {
        GameObject* go = w.CreateObject(c.name);
        go->transform().SetPosition({c.x, 0, 0});
        if (c.effect) {
            // An effect row gets a ParticleSystem and no mesh, so an id without a look leaves just
            // the black background.
            go->AddComponent<ParticleSystem>()->effect = c.model;
        } else {
            auto* r = go->AddComponent<MeshRenderer>();
            r->mesh.kind = c.kind;
            r->mesh.modelName = c.model;
            r->mesh.size = {1, 1, 1};
            r->SetSharedMaterial(Materials::Load("SdlTest/Blue"));
        }
    }
    w.RunFrame(1.0f / 60.0f);
    sdl::Pixels p = Render(w);
    auto* camera = cam->GetComponent<Camera>();
    // Projects a world point on the line y = 0, z = 0 to the screen and reads the pixel there, so
    // the test needs no fixed pixel positions.
    auto at = [&](float x) {
        Vec3 s = camera->WorldToScreenPoint({x, 0, 0});
        return p.AtScreen({s.x, s.y});
    };
    Color red = at(-3), blue = at(-1), green = at(1), none = at(3);
    EXPECT_GT(red.r, 0.5f);
    EXPECT_LT(red.b, 0.2f);
    EXPECT_GT(blue.b, 0.6f);
    EXPECT_LT(blue.r, 0.2f);
    EXPECT_GT(green.g, 0.6f);
    EXPECT_LT(green.r, 0.3f);
    EXPECT_LT(std::max({none.r, none.g, none.b}), 0.05f) << "an effect without a look draws nothing";
    EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
}

TEST_F(SdlRender, TheGroundCoversAllTheCameraSeesOnEveryStage) {
    // Stages are numbered from 1, so the count itself is the last stage.
    for (int stage = 1; stage <= Travane::catalogue::StageCount(); ++stage) {
        SCOPED_TRACE(stage);
        World& w = World::Reset();
        w.screen() = {1080, 1920};
        game::ResetProcessState();
        // Both values are stored before the content is installed and the scene started, so the
        // scene comes up on this stage and not on the first one.
        KeyValueStore::Current().SetInt("NowLevel", stage);
        KeyValueStore::Current().SetInt("StageNum", stage);
        content::Install(w);
        w.StartScene(game::StartScene());
        for (int i = 0; i < 10; ++i) {
            w.RunFrame(1.0f / 60.0f);
        }
        Camera* camera = Camera::Main(w);
        ASSERT_NE(camera, nullptr);
        camera->clearColor = {1, 0, 1, 1}; // wherever the ground ends, magenta shows
        sdl::Pixels p = Render(w);
        int bare = 0;
        for (int y = 0; y < p.height; y += 2) {
            for (int x = 0; x < p.width; x += 2) {
                Color c = p.At(x, y);
                // Magenta is recognised with a margin of 0.1 in each channel. On a 540 x 960
                // picture a step of 2 gives 270 x 480 = 129600 samples, and not one of them may be
                // bare.
                bare += c.r > 0.9f && c.b > 0.9f && c.g < 0.1f ? 1 : 0;
            }
        }
        EXPECT_EQ(bare, 0);
        w.Shutdown();
    }
}

TEST_F(SdlRender, ACornerTileShowsTheGroundInItsOuterCorner) {
    World& w = World::Current();
    GameObject* cam = MakeCamera(w);
    Materials::Register("SdlTest/Magenta", Material{"Magenta", {1, 0, 1, 1}, "", "unlit"});
    // Bright magenta under the tile makes see-through parts easy to tell from the grey of the
    // road.
    MakePlane(w, "Ground", {0, 0, 0.02f}, {12, 12, 0}, Materials::Load("SdlTest/Magenta"));
    MakePlane(w, "Corner", {0, 0, 0}, {2, 2, 0}, Materials::Load("Materials/RoadCorner"));
    w.RunFrame(1.0f / 60.0f);
    sdl::Pixels p = Render(w);
    auto* camera = cam->GetComponent<Camera>();
    // The picture joins the bottom and the right side: its upper left corner is outside the road.
    Vec3 outer = camera->WorldToScreenPoint({-0.9f, 0.9f, 0});
    // The tile is 2 x 2 around the origin. The outer point is 0.1 from its left and top edges,
    // while this one lies in the middle of the lower right quarter, where the road runs.
    Vec3 road = camera->WorldToScreenPoint({0.5f, -0.5f, 0});
    Color o = p.AtScreen({outer.x, outer.y});
    EXPECT_TRUE(o.r > 0.9f && o.g < 0.1f && o.b > 0.9f) << o.r << " " << o.g << " " << o.b;
    EXPECT_TRUE(Greyish(p.AtScreen({road.x, road.y})));
}

TEST_F(SdlRender, AScreenDimmingCoversTheBarsOfAWideWindowAndOtherImagesLeaveThem) {
    // A software renderer of its own, wider than 9:16: bars left and right of the logical screen.
    SoftwareTarget t(900, 960);
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    SDL_Renderer* r = t.renderer.get();
    {
        sdl::UiDrawer ui(t.painter, t.textures, t.fonts, t.effects);
        World& w = World::Current();
        GameObject* canvas = content::ui::MakeCanvas(w, "Canvas");
        content::ui::MakeImage(w, canvas, "Card", {0, 0}, {400, 400}, {}, {0, 0, 1, 1});
        Image* dim = content::ui::MakeImage(w, canvas, "Dim", {0, 0}, {1080, 1920}, {}, {0, 0, 0, 0.5f});
        w.RunFrame(1.0f / 60.0f);
        // SDL_RenderClear fills the whole surface with white, bars included. Surface pixel (10,
        // 480) lies in the left bar, which covers columns 0 to 179, and its red channel then tells
        // how much was drawn over it.
        auto barAfterDrawing = [&] {
            SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
            SDL_RenderClear(r);
            ui.Draw(w);
            return t.At(10, 480)[0];
        };
        // Black at alpha 0.5 over white gives about 128, inside the limits of 100 and 150 that
        // follow.
        Uint8 dimmed = barAfterDrawing();
        EXPECT_GT(dimmed, 100);
        EXPECT_LT(dimmed, 150) << "the bar is dimmed by half";
        // With the dimming hidden only the card is left. It is 400 units or 200 pixels wide,
        // columns 350 to 549, so the bar must keep its full white.
        dim->gameObject().SetActive(false);
        EXPECT_EQ(barAfterDrawing(), 255) << "an image inside the screen leaves the bar alone";
    }
}

TEST_F(SdlRender, AStillGroundIsDrawnOnceIntoTheStaticLayerAndAChangeShowsAtOnce) {
    SoftwareTarget t(540, 960);
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    {
        sdl::WorldDrawer drawer(t.painter, t.textures, t.fonts, t.effects);
        World& w = World::Current();
        GameObject* cam = MakeCamera(w);
        Materials::Register("SdlTest/Red", Material{"Red", {0.9f, 0.1f, 0.1f, 1}, "", "unlit"});
        Materials::Register("SdlTest/Blue", Material{"Blue", {0.1f, 0.1f, 0.9f, 1}, "", "unlit"});
        std::vector<MeshRenderer*> tiles;
        // Twelve tiles in four columns and three rows, x from -1.5 to 1.5 and y from -1 to 1. They
        // share one material, and the first stands at (-1.5, -1), the point sampled below.
        for (int i = 0; i < 12; ++i) {
            tiles.push_back(MakePlane(w, "Tile" + std::to_string(i),
                                      {float(i % 4) - 1.5f, float(i / 4) - 1, 0}, {1, 1, 0},
                                      Materials::Load("SdlTest/Red")));
        }
        w.RunFrame(1.0f / 60.0f);
        Vec3 at = cam->GetComponent<Camera>()->WorldToScreenPoint({-1.5f, -1, 0});
        // No frame is run between these draws, so whatever differs between them comes from the
        // drawer and from what the test changed. The screen point is halved and turned over into a
        // surface pixel: y = 1920 would be row 0.
        auto colourAfterDrawing = [&] {
            SDL_RenderClear(t.renderer.get());
            drawer.Draw(w);
            const std::array<Uint8, 4> c = t.At(int(at.x / 2), int(960 - at.y / 2));
            return std::array<int, 3>{c[0], c[1], c[2]};
        };
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_GT(colourAfterDrawing()[0], 200) << frame;
        }
        // Four draws, but the layer was rendered a single time, and the next check shows that it
        // held all twelve tiles.
        EXPECT_EQ(drawer.LayerRenderCount(), 1u) << "drawn once, copied after";
        EXPECT_EQ(drawer.LastLayerItemCount(), tiles.size());

        // Only one of the twelve tiles changes its material. A layer copied without noticing this
        // would still show red, about 230, instead of blue at the sampled point.
        tiles[0]->SetSharedMaterial(Materials::Load("SdlTest/Blue"));
        auto changed = colourAfterDrawing();
        EXPECT_GT(changed[2], 200) << "the changed tile shows in the frame it changed";
        EXPECT_LT(changed[0], 60);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_GT(colourAfterDrawing()[2], 200) << frame;
        }
        // The draw with the change and the three after it raised the count by one in all, not by
        // one each.
        EXPECT_EQ(drawer.LayerRenderCount(), 2u) << "drawn again once the change held still";
    }
}

// A textured face is split into the grid only where two triangles would put its picture out of place:
// square-on it is two triangles, steeply tilted close to the camera it is the grid.
TEST_F(SdlRender, ATexturedFaceIsSplitOnlyWhereThePerspectiveBendsIt) {
    SoftwareTarget t(540, 960);
    ASSERT_NE(t.renderer, nullptr) << SDL_GetError();
    sdl::WorldDrawer drawer(t.painter, t.textures, t.fonts, t.effects);
    World& w = World::Current();
    MakeCamera(w);
    Materials::Register("SdlTest/Road", Material{"Road", Color::White(), "Textures/road", "unlit"});
    MeshRenderer* plane = MakePlane(w, "Road", {0, 0, 0}, {1, 1, 0}, Materials::Load("SdlTest/Road"));
    w.RunFrame(1.0f / 60.0f);
    drawer.Draw(w);
    // Vertices are counted three to a triangle, without sharing, so two triangles make six.
    EXPECT_EQ(drawer.LastVertexCount(), 6u) << "square-on: two triangles";

    plane->transform().SetPosition({0, 0, -7});
    plane->transform().SetLocalScale({4, 4, 1});
    // The scaled plane reaches 2 units from its centre, which is 3 units from the camera. Turned
    // by 60 degrees its edges shift by 2 * sin 60 = 1.73 in depth, so one lies about 1.27 from the
    // camera and the other 4.73. That difference bends the picture too much for two triangles.
    plane->transform().SetEulerAngles({-60, 0, 0});
    // The frame is run again before drawing, so the moved plane goes through the same steps as the
    // first one did.
    w.RunFrame(1.0f / 60.0f);
    drawer.Draw(w);
    EXPECT_GT(drawer.LastVertexCount(), 6u) << "tilted close to the camera: the grid";
    w.Shutdown();
}

TEST_F(SdlRender, FilledImageShowsOnlyItsFraction) {
    World& w = World::Current();
    MakeCamera(w);
    GameObject* canvas = content::ui::MakeCanvas(w, "Canvas");
    Image* box = content::ui::MakeImage(w, canvas, "Box", {0, 0}, {400, 400}, {}, {0.1f, 0.9f, 0.1f, 1});
    box->type = Image::Type::Filled;
    box->fillMethod = Image::FillMethod::Vertical;
    // The box covers screen heights 760 to 1160. Filled to a half from the bottom it ends at 960,
    // so the samples at 860 and 1060 lie well inside the filled and the empty part.
    box->SetFillAmount(0.5f);
    w.RunFrame(1.0f / 60.0f);
    sdl::Pixels p = Render(w);
    EXPECT_GT(p.AtScreen({540, 960 - 100}).g, 0.8f) << "the lower half is filled";
    EXPECT_LT(p.AtScreen({540, 960 + 100}).g, 0.1f) << "the upper half is empty";
}

TEST_F(SdlRender, JapaneseTextDrawsDistinctGlyphsNotBoxes) {
    World& w = World::Current();
    MakeCamera(w);
    GameObject* canvas = content::ui::MakeCanvas(w, "Canvas");
    Text* text = content::ui::MakeText(w, canvas, "Txt", {0, 0}, {600, 300}, "火", 200);
    w.RunFrame(1.0f / 60.0f);

    // Draws the text and reads a 300 x 300 square around the screen centre in steps of 3, giving
    // 100 x 100 = 10000 flags. The order is the same on each call, so two results can be compared
    // index by index.
    auto inkOf = [&](const std::string& s) {
        text->SetText(s);
        sdl::Pixels p = Render(w);
        std::vector<bool> ink;
        for (int y = 960 - 150; y < 960 + 150; y += 3) {
            for (int x = 540 - 150; x < 540 + 150; x += 3) {
                ink.push_back(p.AtScreen({float(x), float(y)}).r > 0.5f);
            }
        }
        return ink;
    };
    std::vector<bool> fire = inkOf("火");
    std::vector<bool> quench = inkOf("消"); // both kanji are in the game's texts, so in its cut font
    std::vector<bool> missing = inkOf("\xEF\xBF\xBF"); // U+FFFF: no font has it, so it draws nothing
    auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
    auto differ = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        long n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            n += a[i] != b[i] ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(count(fire), 100);
    EXPECT_GT(count(quench), 100);
    // Having ink is not enough, since two replacement boxes would have it as well. The two
    // pictures must differ in more than 200 of the 10000 samples.
    EXPECT_GT(differ(fire, quench), 200) << "two kanji drew the same picture";
    EXPECT_EQ(count(missing), 0) << "a character without a glyph drew ink";
    EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
}

// The build cuts the font down to the game's glyphs: the cut face is the one opened, every character
// of the game's texts is in it, and without the cut the system's whole collection is opened instead.
TEST_F(SdlRender, TheCutFontIsOpenedAndHoldsEveryCharacterOfTheTexts) {
    const fs::path cut = Resources::GeneratedRoot() / "Font/NotoSansCJK-Regular.otf";
    if (!fs::exists(cut)) {
        GTEST_SKIP() << "this build cut no font (no python3-fonttools)";
    }
    {
        // A cache without a renderer can still find its font file, which is all this check needs.
        sdl::FontCache fonts(nullptr);
        ASSERT_TRUE(fonts.Available());
        // The cache reports a resolved path, so the expected one has its links resolved too before
        // they are compared.
        EXPECT_EQ(fs::path(fonts.FontFile()), fs::canonical(cut));
    }
    std::ifstream file(cut, std::ios::binary);
    // stb_truetype keeps a pointer into these bytes instead of a copy, so they have to live as
    // long as the face is used.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    stbtt_fontinfo face{};
    ASSERT_NE(stbtt_InitFont(&face, bytes.data(), 0), 0) << cut;
    const std::optional<std::string> texts = Resources::LoadText("Framework/CSV/Language");
    ASSERT_TRUE(texts.has_value());
    std::set<Uint32> missing;
    for (size_t i = 0; i < texts->size();) {
        const auto lead = static_cast<unsigned char>((*texts)[i]);
        // Decodes UTF-8 by hand: the lead byte gives the length, and the mask keeps its payload
        // bits. For 火, bytes E7 81 AB, n is 3 and E7 & 0F is 7; adding six bits from each
        // following byte gives 1C1 and then 706B, the character's code point.
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        Uint32 c = n == 1 ? lead : lead & (0xFF >> (n + 1));
        // The second condition stops at the end of the text, so a sequence cut off there does not
        // read past it.
        for (size_t k = 1; k < n && i + k < texts->size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>((*texts)[i + k]) & 0x3F);
        }
        i += n;
        // Glyph index 0 is a font's "missing glyph". Control characters such as line breaks are
        // skipped because they need no glyph.
        if (c >= 0x20 && stbtt_FindGlyphIndex(&face, static_cast<int>(c)) == 0) {
            missing.insert(c);
        }
    }
    // The message is put together only when the check fails, so begin() is not dereferenced while
    // the set is empty.
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters of the texts are not in the cut, first U+"
                                 << std::hex << *missing.begin();

    const test_support::TempDir none("nofont");
    const fs::path saved = Resources::GeneratedRoot();
    Resources::SetGeneratedRoot(none.Path());
    sdl::FontCache fallback(nullptr);
    // The lookup must happen while the generated root points at the empty folder. Its result is
    // kept and the root put back before the ASSERT, which returns on failure and would otherwise
    // leave the later tests without the built files.
    const bool available = fallback.Available();
    Resources::SetGeneratedRoot(saved);
    ASSERT_TRUE(available);
    EXPECT_EQ(fallback.FontFile(), "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
}

TEST_F(SdlRender, TextWrapsAtSpacesOrBetweenJapaneseCharactersAndKeepsLineBreaks) {
    sdl::FontCache fonts(nullptr); // measuring and wrapping need no renderer
    ASSERT_TRUE(fonts.Available());
    struct Case {
        std::string text;
        int maxWidth;
        bool joinWithSpaces; // the wrapped lines give the text back when joined with spaces
    };
    const int px = 48;
    // Five full-width characters at 48 pixels are 240 wide, so the limit is 242 and a sixth does
    // not fit. Measuring instead of writing the number down keeps the limit right if the font
    // changes.
    const int narrow = fonts.Measure("ガチャを回", px, false) + 2;
    const Case cases[] = {
        {"Try again or skip this level", fonts.Measure("Try again or", px, false) + 2, true},
        {"ガチャを回すガチャを回す", narrow, false},
        {"Thank you for playing", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto lines = fonts.Wrap(c.text, px, false, c.maxWidth);
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            // A width of 0 means no limit, so there is nothing to compare the lines with.
            if (c.maxWidth > 0) {
                EXPECT_LE(fonts.Measure(lines[i], px, false), c.maxWidth) << lines[i];
            }
            // A break at a space drops that space, so it is put back when joining. A break between
            // Japanese characters drops nothing, and the lines are joined as they are.
            joined += (i > 0 && c.joinWithSpaces ? " " : "") + lines[i];
        }
        EXPECT_EQ(joined, c.text);
        // Holds both ways: the texts with a limit must really be split, and the one without a
        // limit must stay a single line.
        EXPECT_EQ(lines.size() > 1, c.maxWidth > 0);
    }
    // A line break in the text splits it even when no width limit is given.
    auto broken = fonts.Wrap("Thank\nyou", px, false, 0);
    EXPECT_EQ(broken, (std::vector<std::string>{"Thank", "you"}));
}

// Fonts on a software renderer of their own, whose line textures can be read back: the alpha that a
// line's texture carries, and the bounds of its ink.
struct LineReader {
    // Without a file name the cache looks for its font itself, as in the game; with one it uses
    // just the given files, and an empty bold name means that there is no bold face. The cache is
    // declared after the renderer, so it is destroyed before it.
    explicit LineReader(const std::string& regular = {}, const std::string& bold = {})
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 2048, 320, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface),
          renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer),
          fonts(regular.empty() ? sdl::FontCache(renderer.get())
                                : sdl::FontCache(renderer.get(), regular, bold)) {}
    struct Ink {
        int top = -1, bottom = -1, left = -1, right = -1; // rows and columns with coverage, -1 without
        long covered = 0;                                 // pixels with more than half coverage
        bool white = true;                                // every covered pixel is white
    };
    // Copies the line onto a fully transparent surface at its own size and scans the result. Both
    // size checks matter, as a larger line would be clipped by the surface and its ink reported
    // too small; the loops stay inside the surface either way.
    Ink Read(const sdl::FontCache::Line& line) {
        EXPECT_LE(line.width, surface->w);
        EXPECT_LE(line.height, surface->h);
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
        SDL_RenderClear(renderer.get());
        // Without blending, the copy carries the texture's colour and alpha over unchanged. The
        // line belongs to the font cache, so blending is switched back on right after the copy.
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect to{0, 0, line.width, line.height};
        SDL_RenderCopy(renderer.get(), line.texture, nullptr, &to);
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderFlush(renderer.get());
        Ink ink;
        for (int y = 0; y < std::min(line.height, surface->h); ++y) {
            for (int x = 0; x < std::min(line.width, surface->w); ++x) {
                Uint8 r = 0, g = 0, b = 0, a = 0;
                SDL_GetRGBA(static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x],
                            surface->format, &r, &g, &b, &a);
                if (a == 0) {
                    continue;
                }
                // Rows are scanned from the top, so the first one with ink is the top and the
                // latest one the bottom. Columns start again in each row and need a true minimum
                // and maximum.
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.covered += a > 127 ? 1 : 0;
                ink.white = ink.white && r == 255 && g == 255 && b == 255;
            }
        }
        return ink;
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface;
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer;
    sdl::FontCache fonts;
};

// A line is measured as wide as it is rendered, for Latin, Japanese, mixed texts and spaces at every
// size, regular and bold; it is as high as the font's line (or a pixel more) and its ink is white.
TEST_F(SdlRender, AMeasuredLineIsAsWideAsTheRenderedOneAndItsInkFitsInIt) {
    LineReader reader;
    sdl::FontCache& fonts = reader.fonts;
    ASSERT_TRUE(fonts.Available());
    const char* texts[] = {"Play",          "Try again or skip this level", "ガチャを回す", "火を消せ！",
                           "コイン x 120",  " leading and trailing ",       "jump",         "Wy Ty AV",
                           "ステージ 12 ★", "\xEF\xBF\xBF missing"};
    // Three sizes, two weights and ten texts make 60 lines. The last text begins with U+FFFF,
    // which draws nothing, so its ink comes from the word behind it.
    for (const int px : {13, 32, 77}) {
        for (const bool bold : {false, true}) {
            for (const char* text : texts) {
                SCOPED_TRACE(std::string(text) + " at " + std::to_string(px) + (bold ? " bold" : ""));
                const sdl::FontCache::Line* line = fonts.Render(text, px, bold);
                ASSERT_NE(line, nullptr);
                // Wrapping relies on this: it decides by Measure what fits, and a wider rendered
                // line would run over the limit.
                EXPECT_EQ(fonts.Measure(text, px, bold), line->width);
                // Noto Sans CJK has no line gap: the line skip is the ascent to descent, and a glyph
                // reaching past them (a descender at a size where the rounding loses part of the
                // descent) makes the line taller instead of being cut.
                EXPECT_GE(line->height, fonts.LineHeight(px, bold));
                EXPECT_LE(line->height, fonts.LineHeight(px, bold) + 1);
                const LineReader::Ink ink = reader.Read(*line);
                ASSERT_GE(ink.top, 0) << "no ink";
                EXPECT_TRUE(ink.white);
            }
        }
    }
    // A pixel size is the height of the font's em: a full-width kana advances by exactly that.
    EXPECT_EQ(fonts.Measure("ガチャを回す", 40, false), 6 * 40);
    EXPECT_EQ(fonts.LineHeight(40, false), 58) << "(1160 + 288) / 1000 of the em, rounded up";
    EXPECT_GT(fonts.Measure("Play", 40, true), fonts.Measure("Play", 40, false)) << "the bold face is wider";
    EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
}

// A font file that is missing, cut short or no font at all is an error naming it, and no text is drawn.
TEST_F(SdlRender, AFontFileThatCannotBeReadIsLoggedAndDrawsNoText) {
    const test_support::TempDir dir("fonts");
    // Uses the font cut by the build when there is one and a system font otherwise. Either will
    // do, because only its first 4096 bytes are taken.
    const fs::path cut = Resources::ResolveBuilt("Font/NotoSansCJK-Regular.otf", {""})
                             .value_or(fs::path("/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"));
    ASSERT_TRUE(fs::exists(cut));
    {
        std::ifstream in(cut, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a cache tries to open it. It starts like a real font but lacks most of its data, unlike
        // the second file, which is no font from its first byte.
        std::ofstream(dir / "short.otf", std::ios::binary) << head;
        std::ofstream(dir / "text.ttf", std::ios::binary) << "not a font at all, just some words in a file";
    }
    struct Case {
        std::string file;
        std::string logged;
    };
    const Case cases[] = {
        {(dir / "missing.ttf").string(), "sdl: cannot open font " + (dir / "missing.ttf").string()},
        {(dir / "short.otf").string(), "sdl: cannot read font " + (dir / "short.otf").string()},
        {(dir / "text.ttf").string(), "sdl: cannot read font " + (dir / "text.ttf").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A cache of its own for each file, so an error remembered by one cannot hide that of the
        // next.
        LineReader reader(c.file);
        EXPECT_EQ(reader.fonts.Render("火を消せ", 32, false), nullptr);
        EXPECT_EQ(reader.fonts.Render("Play", 32, true), nullptr);
        EXPECT_EQ(reader.fonts.Measure("Play", 32, false), 0);
        EXPECT_FALSE(reader.fonts.Available());
        EXPECT_EQ(reader.fonts.FontFile(), "");
        const std::vector<std::string> errors = SdlErrors();
        // The five calls above all run into the same unusable file, yet one error is expected.
        // SdlErrors empties the log, so the errors of the previous case are not counted again.
        ASSERT_EQ(errors.size(), 1u) << "logged once, not once per text";
        // Compares only the beginning, so a reason may follow the file name in the message.
        EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
    }
}

// The system's faces, as a build without its own cut uses them: a 20 MB collection (face 0) and a
// TrueType file with no bold, each copied away so that the cache is pointed at a file of its own. The
// file is mapped, not read into the heap; bold without a bold file is the regular glyphs widened, at the
// regular advances.
TEST_F(SdlRender, TheSystemsFontFilesAreMappedAndWithoutABoldFaceBoldIsEmboldened) {
    const test_support::TempDir dir("fonts");
    struct Case {
        const char* system;
        const char* copy;
    };
    const Case cases[] = {
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto.ttc"},
        {"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf", "VL-PGothic.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        ASSERT_TRUE(fs::exists(c.system)) << "scripts/setup-deps installs fonts-noto-cjk and fonts-vlgothic";
        const fs::path copy = dir / c.copy;
        fs::copy_file(c.system, copy);
        {
            // The reader lives only inside this block, so its cache is gone when the mappings are
            // read a second time below.
            LineReader reader(copy.string());
            sdl::FontCache& fonts = reader.fonts;
            ASSERT_TRUE(fonts.Available());
            EXPECT_EQ(fonts.FontFile(), copy.string());
            ASSERT_GE(fonts.LineHeight(48, false), 48); // opens the face
            // On Linux this lists the memory mappings of the running process with the files behind
            // them. The copy has a path of its own, so a system font mapped by another cache
            // cannot be mistaken for it.
            std::ifstream maps("/proc/self/maps");
            const std::string mapped((std::istreambuf_iterator<char>(maps)),
                                     std::istreambuf_iterator<char>());
            EXPECT_NE(mapped.find(copy.string()), std::string::npos) << "the font file is not mapped";
            for (const char* text : {"火を消せ！", "Ågjpqy Stage 12"}) {
                SCOPED_TRACE(text);
                const sdl::FontCache::Line* regular = fonts.Render(text, 48, false);
                ASSERT_NE(regular, nullptr);
                const LineReader::Ink thin = reader.Read(*regular);
                // Taken as a copy, so that nothing below reads the regular line again after the
                // bold one has been rendered.
                const int regularWidth = regular->width;
                EXPECT_EQ(fonts.Measure(text, 48, false), regularWidth);
                EXPECT_GE(thin.top, 0) << "no ink";
                const sdl::FontCache::Line* bold = fonts.Render(text, 48, true);
                ASSERT_NE(bold, nullptr);
                const LineReader::Ink thick = reader.Read(*bold);
                EXPECT_EQ(fonts.Measure(text, 48, true), bold->width);
                EXPECT_GE(bold->width, regularWidth);
                // At size 48 the emboldened line may be at most 48 / 12 = 4 pixels wider in total,
                // however many glyphs it has. Widening each advance would soon exceed that.
                EXPECT_LE(bold->width, regularWidth + 48 / 12) << "emboldening keeps the advances";
                // Bold must cover over a tenth more: with 1000 covered pixels in the regular line
                // it needs at least 1101.
                EXPECT_GT(thick.covered, thin.covered * 11 / 10) << "bold is not heavier";
            }
        }
        std::ifstream maps("/proc/self/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_EQ(mapped.find(copy.string()), std::string::npos) << "the mapping outlived the cache";
    }
    EXPECT_EQ(SdlErrors(), std::vector<std::string>{});
}

TEST_F(SdlRender, TheFirstStageShowsRoadOnItsTilesAndGrassBesideThem) {
    World& w = World::Current();
    content::Install(w);
    w.StartScene(game::StartScene());
    for (int i = 0; i < 10; ++i) {
        w.RunFrame(1.0f / 60.0f);
    }
    // A plain road tile, and a neighbouring cell where nothing stands.
    std::set<std::pair<int, int>> taken;
    // Cells are the objects' positions rounded to whole numbers, so small float errors do not
    // split a cell in two. The set takes in roads, corners, houses and the player, while this list
    // keeps only roads whose material name starts with RoadPlain.
    std::vector<std::pair<int, int>> plain;
    for (GameObject* o : w.AllObjects()) {
        const std::string& n = o->Name();
        if (n.rfind("Road_", 0) == 0 || n.rfind("Corner_", 0) == 0 || n.rfind("House", 0) == 0 ||
            o->CompareTag("House") || o->CompareTag("Player")) {
            Vec3 p = o->transform().Position();
            taken.insert({int(std::lround(p.x)), int(std::lround(p.y))});
        }
        if (n.rfind("Road_", 0) == 0) {
            // The material hangs on a child named Plane, not on the road object itself. A road
            // without that child, its renderer or a material is passed over.
            auto* plane = o->transform().Find("Plane");
            auto* r = plane != nullptr ? plane->gameObject().GetComponent<MeshRenderer>() : nullptr;
            if (r != nullptr && r->SharedMaterial() != nullptr &&
                r->SharedMaterial()->name.rfind("RoadPlain", 0) == 0) {
                Vec3 p = o->transform().Position();
                plain.push_back({int(std::lround(p.x)), int(std::lround(p.y))});
            }
        }
    }
    Camera* camera = Camera::Main(w);
    ASSERT_NE(camera, nullptr);
    sdl::Pixels p = Render(w);
    int checked = 0;
    for (auto [x, y] : plain) {
        for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            // Once one pair has been checked the rest are skipped, so the test looks at the first
            // plain tile that has a free neighbour.
            if (taken.count({x + dx, y + dy}) != 0 || checked > 0) {
                continue;
            }
            // An offset of 0.3 stays inside the cell, whose edge is 0.5 from its centre. Both
            // cells are sampled at the same place.
            Vec3 road = camera->WorldToScreenPoint({x + 0.3f, y + 0.3f, 0});
            Vec3 grass = camera->WorldToScreenPoint({x + dx + 0.3f, y + dy + 0.3f, 0});
            Color r = p.AtScreen({road.x, road.y});
            Color g = p.AtScreen({grass.x, grass.y});
            EXPECT_TRUE(Greyish(r)) << "road at " << x << "," << y << ": " << r.r << " " << r.g << " " << r.b;
            EXPECT_TRUE(Greenish(g)) << "grass at " << x + dx << "," << y + dy << ": " << g.r << " " << g.g
                                     << " " << g.b;
            ++checked;
        }
    }
    // Without this the test would pass with nothing compared if no suitable pair were found.
    EXPECT_EQ(checked, 1) << "stage 1 has a plain road tile with an empty cell beside it";
}

// The first frame drawn after a scene switch already shows the scene as its objects' Start sets it up
// (the roulette's prizes from the saved stars, the progress screen's offer, the collection's cells),
// not the state the scene was built in: it looks like the frame after it, but for the little that
// moves in one frame.
TEST_F(SdlRender, TheFirstFrameDrawnAfterASwitchShowsTheStartedScene) {
    for (const char* scene : {"StarRoulette", "ProgressResult", "ItemCollection"}) {
        SCOPED_TRACE(scene);
        World& w = World::Reset();
        w.screen() = {1080, 1920};
        game::ResetProcessState();
        // The star count is stored before the content is installed, so the scenes find it when
        // they start.
        KeyValueStore::Current().SetInt(Travane::GlobalDataScript::SAVE_STAR_COUNT, 3);
        content::Install(w);
        // Another scene runs first, so the one under test is reached by a real switch through
        // LoadScene and not by StartScene.
        w.StartScene("GameMain");
        for (int i = 0; i < 5; ++i) {
            w.RunFrame(1.0f / 60.0f);
        }
        w.LoadScene(scene);
        w.RunFrame(1.0f / 60.0f); // the switch happens at the end of this frame
        ASSERT_EQ(w.SceneName(), scene);
        const sdl::Pixels first = Render(w);
        w.RunFrame(1.0f / 60.0f);
        const sdl::Pixels next = Render(w);
        ASSERT_FALSE(first.Empty());
        ASSERT_EQ(first.width, next.width);
        ASSERT_EQ(first.height, next.height);
        int differing = 0;
        int total = 0;
        for (int y = 0; y < first.height; y += 2) {
            for (int x = 0; x < first.width; x += 2) {
                const Color a = first.At(x, y);
                const Color b = next.At(x, y);
                ++total;
                // The three channel differences are added up, with 3 as the largest possible sum.
                // Up to 0.3 counts as the same, which lets slight changes of shade pass.
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.3f) {
                    ++differing;
                }
            }
        }
        // One sample in fifty may differ. A 540 x 960 picture read in steps of 2 gives 129600
        // samples, so fewer than 2592 may change between the two frames.
        EXPECT_LT(differing, total / 50) << differing << " of " << total << " pixels changed in one frame";
        w.Shutdown();
    }
}

} // namespace
