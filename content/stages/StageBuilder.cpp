// Builds a stage's object tree from its stage file and serves "StagePrefab/StageN" as templates.
#include "content/stages/StageBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "content/looks/GameLooks.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "game/puzzle/ArrowControllerScript.h"
#include "game/puzzle/RoadScript.h"
#include "game/puzzle/RoadTurnScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/LanguageScript.h"
#include "game/ui/BoardArea.h"
#include "game/ui/ClickSoundScript.h"
#include "game/ui/SpeechBubbleFitScript.h"
#include "game/vehicle/Coin2dControlScript.h"
#include "game/vehicle/CoinControllerScript.h"
#include "game/vehicle/DestinationScript.h"
#include "game/vehicle/Star2dControlScript.h"
#include "game/vehicle/StarControllerScript.h"

namespace content::stages {

using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kTileZ = 0.0f;
constexpr float kTriggerDepth = 0.2f;

// The speech bubble over a house: its place, text size and the sway the house script gives it.
constexpr Vec3 kBubbleAt{0, 0.55f, -0.9f};
constexpr int kBubbleFontSize = 32;
constexpr int kThanksFontSize = 40; // the thanks that replaces the caption once the fire is out
constexpr float kBubbleCharacterSize = 0.1f;
constexpr float kBubbleSway = 0.15f;
// A house's half width and its height towards the camera, as BoardOutline frames it. Smaller z is
// nearer the camera, so the height counts as -0.8. These are separate from the mesh size in
// BuildHouse and must be kept in step with it by hand.
constexpr float kHouseHalf = 0.45f;
constexpr float kHouseHeight = 0.8f;
// Room kept free between the board and the edges of its area, canvas units.
constexpr float kFrameMargin = 8.0f;

engine::MaterialPtr Mat(const std::string& path) {
    return engine::Materials::Load(path);
}

// The world a stage is built in, with the materials and templates the build asks for again and again
// (a stage of 64 x 64 cells asks for the same few tens of thousands of times), each looked up once per
// build by the address of its name. A failed lookup is not kept: it is asked, and reported, again.
class Parts {
public:
    explicit Parts(World& world) : w(world) {}
    World& w;

    // The key is the pointer, not the text, so `path` must be a literal or constant that lives as
    // long as this object. The buffer of a temporary string could be reused at the same address
    // for another name and return the wrong material.
    engine::MaterialPtr Mat(const char* path) { return Memo(materials_, path, engine::Materials::Load); }
    engine::TemplateRef Template(const char* path) {
        return Memo(templates_, path, [this](std::string_view p) { return w.FindTemplate(p); });
    }
    // Materials by direction + 1, as the tiles and the tap input index them; kept once all are found.
    const std::array<engine::MaterialPtr, 5>& Directions() {
        // Until all five materials are found, each call fills the array again, so one that was
        // missing earlier can still turn up. The found ones come from the memo and cost little.
        if (!directionsFound_) {
            directions_ = {Mat("Materials/Road"), Mat("RoadMaterial/0"), Mat("RoadMaterial/1"),
                           Mat("RoadMaterial/2"), Mat("RoadMaterial/3")};
            directionsFound_ = std::all_of(directions_.begin(), directions_.end(),
                                           [](const engine::MaterialPtr& m) { return m != nullptr; });
        }
        return directions_;
    }

private:
    template <class T, class Load>
    static T Memo(std::vector<std::pair<const char*, T>>& memo, const char* path, Load&& load) {
        // A linear search is enough, since a build uses only a few distinct names, and comparing
        // addresses avoids comparing characters.
        for (const auto& [name, value] : memo) {
            if (name == path) {
                return value;
            }
        }
        T value = load(path);
        if (value) {
            memo.emplace_back(path, value);
        }
        return value;
    }
    std::vector<std::pair<const char*, engine::MaterialPtr>> materials_;
    std::vector<std::pair<const char*, engine::TemplateRef>> templates_;
    std::array<engine::MaterialPtr, 5> directions_;
    bool directionsFound_ = false;
};

// `parent` must not be null, as its transform is taken at once. `local` is relative to it: a child
// at {0, 0, -0.01} lies just in front of its parent.
GameObject* Child(World& w, GameObject* parent, std::string name, Vec3 local) {
    GameObject* go = w.CreateObject(std::move(name), &parent->transform());
    go->transform().SetLocalPosition(local);
    return go;
}

engine::MeshRenderer* AddRenderer(GameObject* go, engine::MeshKind kind, Vec3 size, std::string model) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh.kind = kind;
    r->mesh.size = size;
    r->mesh.modelName = std::move(model);
    return r;
}

// The order of `materials` is the order of the model's slots: BuildHouse passes wall, then roof. A
// braced list picks this overload and a single pointer the one below.
engine::MeshRenderer* AddMesh(GameObject* go, engine::MeshKind kind, Vec3 size,
                              std::initializer_list<engine::MaterialPtr> materials, std::string model = {}) {
    auto* r = AddRenderer(go, kind, size, std::move(model));
    r->SetSharedMaterials(materials);
    return r;
}

// A mesh of one material, handed over without a copy (nearly every mesh of a stage has one).
engine::MeshRenderer* AddMesh(GameObject* go, engine::MeshKind kind, Vec3 size, engine::MaterialPtr material,
                              std::string model = {}) {
    auto* r = AddRenderer(go, kind, size, std::move(model));
    r->SetSharedMaterial(std::move(material));
    return r;
}

// Puts the whole object, not just the box, on the layer that raycasts ignore, so trigger volumes
// do not catch pointer rays meant for a tile's RayHitBox. `center` shifts the volume away from the
// object's own position.
engine::BoxCollider* AddTrigger(GameObject* go, Vec3 size, Vec3 center = {}) {
    go->SetLayer(engine::Layer::IgnoreRaycast);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    box->SetCenter(center);
    return box;
}

engine::AudioSource* AddSound(GameObject* go, const char* clip) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load(clip);
    return source;
}

// "<prefix>_<x>_<y>", the name of the object at a cell, built in place (a stage names thousands).
std::string CellName(std::string_view prefix, int x, int y) {
    // Large enough for the longest case: two underscores and two ints of at most 11 characters
    // make 24. That is why the result of to_chars is used without a check. "Road" at (-1, 3) gives
    // "Road_-1_3".
    char coordinates[32];
    char* end = coordinates;
    for (int v : {x, y}) {
        *end++ = '_';
        end = std::to_chars(end, coordinates + sizeof coordinates, v).ptr;
    }
    std::string name;
    name.reserve(prefix.size() + static_cast<size_t>(end - coordinates)); // short names stay inline
    name.append(prefix).append(coordinates, end);
    return name;
}

void BuildTile(Parts& parts, GameObject* parent, const Cell& cell, int x, int y) {
    World& w = parts.w;
    GameObject* tile = Child(w, parent, CellName("Road", x, y), {float(x), float(y), kTileZ});
    AddTrigger(tile, {kCellSize, kCellSize, kTriggerDepth});
    auto* road = tile->AddComponent<RoadScript>();
    road->Effect = parts.Template(paths::kPassEffect);
    // Slot 0 is the plain road and slot d + 1 is direction d, so the script can index the array
    // with a direction once it adds one.
    road->RoadMat = parts.Directions();
    if (cell.kind == CellKind::Preset) {
        road->PieceDirectionType = static_cast<RoadScript::E_DEFAULT_PIECE_DIRECTION_TYPE>(cell.direction);
    }

    // Plain road is the default; the two other kinds that reach this function replace it below.
    engine::MaterialPtr look = parts.Mat("Materials/RoadPlain");
    if (cell.kind == CellKind::Piece) {
        look = parts.Mat("Materials/Road"); // its instance "Road (Instance)" marks the piece tile
    } else if (cell.kind == CellKind::Preset) {
        // Goes through the free Mat and not `parts`, because this path is built at run time and
        // has no lasting address to serve as a memo key. Direction 2 loads
        // "Materials/RoadPreset/2".
        look = Mat("Materials/RoadPreset/" + std::to_string(cell.direction));
    }
    AddMesh(Child(w, tile, "Plane", {}), engine::MeshKind::Plane, {kCellSize, kCellSize, 0}, std::move(look));

    // Lies 0.01 in front of the tile's picture and is 96% of its size, so when shown it leaves a
    // rim of 2% of a cell on each side. It starts hidden.
    GameObject* white = Child(w, tile, "WhitePlane", {0, 0, -0.01f});
    AddMesh(white, engine::MeshKind::Plane, {kCellSize * 0.96f, kCellSize * 0.96f, 0},
            parts.Mat("Materials/WhitePlane"));
    white->SetActive(false);

    // The hit box for pointer rays; the tile activates it and moves it to the default layer only when it
    // is a piece tile.
    GameObject* hit = Child(w, tile, "RayHitBox", {0, 0, -0.1f});
    hit->SetLayer(engine::Layer::IgnoreRaycast);
    hit->AddComponent<engine::BoxCollider>()->SetSize({kCellSize, kCellSize, 0.2f});
    hit->SetActive(false);
}

void BuildCorner(Parts& parts, GameObject* parent, const Cell& cell, int x, int y) {
    World& w = parts.w;
    GameObject* corner = Child(w, parent, CellName("Corner", x, y), {float(x), float(y), kTileZ});
    AddTrigger(corner, {kCellSize, kCellSize, kTriggerDepth});
    // The same number serves as the enum value here and as an angle in degrees below, so the
    // values of E_ROAD_TURN_TYPE have to stay equal to the rotations.
    corner->AddComponent<RoadTurnScript>()->RoadTurnType =
        static_cast<RoadTurnScript::E_ROAD_TURN_TYPE>(cell.cornerType);
    // Only the picture is turned. The corner object keeps its own axes, so its trigger and script
    // are not rotated with it.
    GameObject* plane = Child(w, corner, "Plane", {});
    // The corner picture joins the bottom and the right side; turning it by the type's angle joins the
    // sides of every other type.
    plane->transform().SetLocalEulerAngles({0, 0, float(cell.cornerType)});
    AddMesh(plane, engine::MeshKind::Plane, {kCellSize, kCellSize, 0}, parts.Mat("Materials/RoadCorner"));
}

GameObject* BuildBubble(Parts& parts, GameObject* house, const std::string& text) {
    World& w = parts.w;
    GameObject* bubble = Child(w, house, "SpeechBubble", kBubbleAt);
    // The bubble and its text stay readable in front of the flames.
    constexpr float kInFront = 2.0f;
    // Bubble and text get the same depth bias, so what puts the text in front of the bubble is the
    // text's own offset of -0.01.
    AddMesh(bubble, engine::MeshKind::Quad, {0.9f, 0.55f, 0}, parts.Mat("Materials/SpeechBubble"))
        ->mesh.depthBias = kInFront;
    // The child takes its name from the fit script's constant, so that the builder and the script
    // cannot drift apart on what the text object is called.
    GameObject* help = Child(w, bubble, Travane::SpeechBubbleFitScript::TEXT_CHILD, {0, 0, -0.01f});
    auto* t = help->AddComponent<engine::TextMesh>();
    t->text = text;
    t->fontSize = kBubbleFontSize;
    t->characterSize = kBubbleCharacterSize;
    t->color = {0.2f, 0.1f, 0.1f, 1};
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->depthBias = kInFront;
    // The bubble grows with its text (the caption's language, and the thanks that replaces it).
    bubble->AddComponent<Travane::SpeechBubbleFitScript>();
    return bubble;
}

void BuildHouse(Parts& parts, GameObject* parent, const StageDef& s, int x, int y) {
    World& w = parts.w;
    const Cell& cell = s.At(x, y);
    const bool burning = cell.kind == CellKind::BurningHouse;
    // Null for an ordinary house, so `def` may be read only where `burning` holds. A burning
    // cell's `house` must be a valid index into s.houses; it is not checked here.
    const HouseDef* def = burning ? &s.houses[static_cast<size_t>(cell.house)] : nullptr;
    // A burning house is named by its definition in the stage file, others by their cell, such as
    // "House_3_4".
    GameObject* house =
        Child(w, parent, burning ? def->name : CellName("House", x, y), {float(x), float(y), 0});
    house->SetTag("House");

    auto* script = house->AddComponent<DestinationScript>();
    // The trigger's centre is relative to the house: a house at (3, 4) with its trigger cell at
    // (3, 3) gets the centre (0, -1). The house's own trigger is thus on the road, which is why
    // its body needs a separate child volume.
    if (burning) {
        // Its trigger volume is centred on the road cell where the engine stops to spray.
        AddTrigger(house, {0.5f, 0.5f, kTriggerDepth},
                   {float(def->triggerX - x), float(def->triggerY - y), 0});
        script->DestinationFlg = true;
        script->WaterAngle = def->waterAngle;
        // The house itself is solid: driving into it is a crash like any other house.
        GameObject* body = Child(w, house, "HouseBody", {});
        body->SetTag("House");
        AddTrigger(body, {0.9f, 0.9f, kTriggerDepth});
    } else {
        AddTrigger(house, {0.9f, 0.9f, kTriggerDepth});
    }
    AddMesh(house, engine::MeshKind::Model, {0.8f, 0.8f, 0.8f},
            {parts.Mat("Materials/HouseWall"), parts.Mat("Materials/HouseRoof")}, looks::kHouse);
    AddSound(house, "Sound/spray");
    // The loader hands out pointers to const while the script's field takes a non-const one, hence
    // the cast. It is the same clip that AddSound has just put on the house's audio source.
    script->SprayWater = std::const_pointer_cast<engine::AudioClip>(engine::AudioClips::Load("Sound/spray"));
    script->HouseScorch = parts.Mat("Materials/HouseScorch");
    script->EffectFireLoop = parts.Template(paths::kFireLoop);
    script->EffectFire = parts.Template(paths::kFireBurst);
    script->EffectWaterSplash = parts.Template(paths::kWaterSplash);
    script->EffectFireFighting = parts.Template(paths::kExtinguished);
    // Every house gets a bubble, burning or not. The caption is looked up now, so it is in the
    // language set when the stage is built.
    script->DestinationSpeechBubble = BuildBubble(
        parts, house, Travane::LanguageScript::GetStr(Travane::LanguageScript::eDISPLAY_NO::HOUSE_HELP));
}

// A zone is only a tagged trigger that fills its cell, with nothing to draw. BuildStage puts one
// on each empty or outside cell that touches the road.
void BuildFailde(World& w, GameObject* parent, int x, int y) {
    GameObject* zone = Child(w, parent, CellName("Failde", x, y), {float(x), float(y), 0});
    zone->SetTag("Failde");
    AddTrigger(zone, {kCellSize, kCellSize, kTriggerDepth});
}

// The root carries the trigger, the script and the sound; the picture and the sparkle are separate
// children, so either can be hidden or played without touching the root. `Script` is the behaviour
// added to the root.
template <class Script>
void BuildPickup3D(Parts& parts, GameObject* parent, const PickupDef& p, const char* visible,
                   const char* material, const char* model, const char* sound) {
    World& w = parts.w;
    // `visible` names the object and its picture child: "Coin" at (2, 5) gives a root "Coin_2_5"
    // with a child "Coin". The root floats 0.3 in front of the road.
    GameObject* root = Child(w, parent, CellName(visible, p.x, p.y), {float(p.x), float(p.y), -0.3f});
    AddTrigger(root, {0.4f, 0.4f, 0.4f});
    root->AddComponent<Script>();
    AddSound(root, sound);
    GameObject* shown = Child(w, root, visible, {});
    AddMesh(shown, engine::MeshKind::Model, {0.35f, 0.35f, 0.08f}, parts.Mat(material), model);
    auto* anim = shown->AddComponent<engine::Animator>();
    // The controller's name is derived from the child's name, "CoinGet" or "StarGet", so renaming
    // a pickup also changes the animation it asks for.
    anim->controller = std::string(visible) + "Get";
    anim->defaultState = "Get";
    GameObject* kira = Child(w, root, "kirakira", {});
    // Neither plays on its own nor repeats: the sparkle stays still until something starts it,
    // then runs once for a second.
    auto* ps = kira->AddComponent<engine::ParticleSystem>();
    ps->effect = looks::kSparkle;
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.0f;
}

// Differs from the 3D pickup in using a 2D collider and having no animator.
template <class Script>
void BuildPickup2D(Parts& parts, GameObject* parent, const PickupDef& p, const char* visible,
                   const char* material, const char* model, const char* sound) {
    World& w = parts.w;
    GameObject* root = Child(w, parent, CellName(visible, p.x, p.y), {float(p.x), float(p.y), -0.3f});
    // Set by hand because AddTrigger, which otherwise sets this layer, would also add a 3D box.
    root->SetLayer(engine::Layer::IgnoreRaycast);
    auto* box = root->AddComponent<engine::BoxCollider2D>();
    box->SetIsTrigger(true);
    box->SetSize({0.4f, 0.4f});
    root->AddComponent<Script>();
    AddSound(root, sound);
    GameObject* shown = Child(w, root, visible, {});
    AddMesh(shown, engine::MeshKind::Model, {0.4f, 0.4f, 0}, parts.Mat(material), model);
    GameObject* kira = Child(w, root, "kirakira", {});
    auto* ps = kira->AddComponent<engine::ParticleSystem>();
    ps->effect = looks::kSparkle;
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.0f;
}

void SetUpController(Parts& parts, GameObject* root, const StageDef& s) {
    World& w = parts.w;
    auto* controller = root->AddComponent<StageControllerScript>();
    // The camera comes from framing the board, with the file's position as the starting point; the
    // file's angle is passed on unchanged and takes no part in the framing.
    controller->MainCameraPosition = FrameCamera(s);
    controller->MainCameraAngle = s.cameraAngle;
    controller->DebugFlg = s.debugFlg;
    controller->DirectionalLightIntensity = s.lightIntensity;
    // The file's numbers are cast to the enum as they are, in file order; a value outside the enum
    // would pass through here unnoticed.
    for (int d : s.stageArrow) {
        controller->StageArrow.push_back(static_cast<StageControllerScript::E_STAGE_ARROW>(d));
    }
    for (int n : s.destinationName) {
        controller->DestinationName.push_back(static_cast<StageControllerScript::E_DESTINATION_NAME>(n));
    }
    // The guide exists only when the file places one; otherwise MyTutorial is left as the
    // controller set it. At z -0.05 it lies in front of both the tile's picture and its white
    // plane.
    if (s.tutorialAt) {
        GameObject* guide = Child(w, root, "TutorialGuide",
                                  {float(s.tutorialAt->first), float(s.tutorialAt->second), -0.05f});
        AddMesh(guide, engine::MeshKind::Plane, {1.3f, 1.3f, 0}, parts.Mat("Materials/TutorialGuide"));
        controller->MyTutorial = guide;
    }
    // Without swipe the stage has no arrow controller, and so no popup, long-press selector or
    // click on the root.
    if (s.swipe) {
        auto* arrows = root->AddComponent<ArrowControllerScript>();
        arrows->RoadMat = parts.Directions();
        for (int i = 0; i < 4; ++i) {
            // Sprites use the same direction + 1 index as the materials: "ArrowSprite/0" goes to
            // slot 1 and "ArrowSprite/3" to slot 4. Slot 0 is not filled here.
            arrows->RoadSprite[static_cast<size_t>(i) + 1] = std::const_pointer_cast<engine::Sprite>(
                engine::Sprites::Load("ArrowSprite/" + std::to_string(i)));
        }
        AddSound(root, Travane::ClickSoundScript::CLICK_SOUND); // each change of a tile clicks
        arrows->LongPressArrowDirection = parts.Template(paths::kLongPressSelector);
        arrows->TapArrowDirection = parts.Template(paths::kTapPopup);
    }
}

// Looks at the four sides only, so a cell that touches the road just at a corner does not count.
// BuildStage calls this for cells outside the grid too, so IsRoad must accept such coordinates.
bool BesideRoad(const StageDef& s, int x, int y) {
    return s.IsRoad(x + 1, y) || s.IsRoad(x - 1, y) || s.IsRoad(x, y + 1) || s.IsRoad(x, y - 1);
}

} // namespace

// Collects the world points that FrameCamera must keep in view: the corners of road cells, houses
// and the bubbles over burning houses. Empty cells and pickups add none, and a grid with neither
// road nor houses gives an empty list.
std::vector<Vec3> BoardOutline(const StageDef& s) {
    std::vector<Vec3> points;
    // Adds eight points, the four corners at z 0 and again at `nearZ`. For flat road both depths
    // are 0, so each corner appears twice, which does not change the bounds FrameCamera derives.
    auto box = [&points](Vec3 centre, float halfX, float halfY, float nearZ) {
        for (float dx : {-halfX, halfX}) {
            for (float dy : {-halfY, halfY}) {
                points.push_back({centre.x + dx, centre.y + dy, 0.0f});
                points.push_back({centre.x + dx, centre.y + dy, nearZ});
            }
        }
    };
    const std::string caption =
        Travane::LanguageScript::GetStr(Travane::LanguageScript::eDISPLAY_NO::HOUSE_HELP);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const Cell& cell = s.At(x, y);
            const Vec3 at{float(x), float(y), 0.0f};
            if (StageDef::IsRoadKind(cell.kind)) {
                box(at, kCellSize * 0.5f, kCellSize * 0.5f, 0.0f);
            } else if (cell.kind == CellKind::House || cell.kind == CellKind::BurningHouse) {
                box(at, kHouseHalf, kHouseHalf, -kHouseHeight);
            }
            if (cell.kind != CellKind::BurningHouse) {
                continue;
            }
            // Both texts the bubble shows, at the top and the bottom of its sway.
            for (const auto& [text, font] :
                 {std::pair<std::string, int>{caption, kBubbleFontSize}, {"Thank\nyou", kThanksFontSize}}) {
                // Line height by the rule used here: 0.1 * 32 * 0.1 = 0.32 for the caption and 0.4
                // for the thanks. Both are measured because a short caption may need a smaller
                // bubble than the thanks.
                const float line = kBubbleCharacterSize * static_cast<float>(font) * 0.1f;
                const engine::Vec2 size = Travane::SpeechBubbleFitScript::SizeFor(
                    text, line, Travane::SpeechBubbleFitScript::MIN_SIZE,
                    Travane::SpeechBubbleFitScript::PADDING);
                for (float sway : {-kBubbleSway, kBubbleSway}) {
                    // For a house at (2, 3) the bubble's centre is (2, 3.55, -0.9), so the two
                    // ends of the sway are at y 3.4 and 3.7.
                    const Vec3 c = at + kBubbleAt + Vec3{0, sway, 0};
                    for (float dx : {-0.5f, 0.5f}) {
                        for (float dy : {-0.5f, 0.5f}) {
                            points.push_back({c.x + dx * size.x, c.y + dy * size.y, c.z});
                        }
                    }
                }
            }
        }
    }
    return points;
}

Vec3 FrameCamera(const StageDef& s, float fieldOfView) {
    const std::vector<Vec3> points = BoardOutline(s);
    // With nothing to frame there are no bounds to meet, so the file's camera is used as it is.
    if (points.empty()) {
        return s.cameraPosition;
    }
    namespace area = Travane::board_area;
    // The design height spans the full vertical field of view, so half of 1920, 960 canvas units,
    // matches the tangent of half the angle.
    const float halfHeight = engine::Canvas::kDesignHeight * 0.5f;
    const float tanHalf = std::tan(fieldOfView * 0.5f * engine::kDeg2Rad);
    const float left = area::kLeft + kFrameMargin, right = area::kRight - kFrameMargin;
    const float top = area::kTop - kFrameMargin;
    // The lower edge of the free area depends on whether the stage has arrows, and the margin is
    // added because the canvas's y grows upwards.
    const float bottom = area::Bottom(!s.stageArrow.empty()) + kFrameMargin;
    float nearest = 0.0f;
    for (const Vec3& p : points) {
        nearest = std::min(nearest, p.z);
    }
    // A point p at depth d = p.z - cz shows at canvas (p - c) * halfHeight / (d * tanHalf); for a
    // camera distance each point bounds cx and cy to an interval. The file's distance is kept when the
    // intervals meet; otherwise the camera moves back until they do.
    auto fit = [&](float cz, Vec3& out) {
        float xLo = -1e9f, xHi = 1e9f, yLo = -1e9f, yHi = 1e9f;
        for (const Vec3& p : points) {
            // At depth 10 with a field of view of 60 degrees this is 10 * 0.577 / 960, about 0.006
            // world units per canvas unit.
            const float k = (p.z - cz) * tanHalf / halfHeight; // world units per canvas unit there
            // From left <= (p.x - cx) / k <= right follows p.x - right * k <= cx <= p.x - left *
            // k. The right edge therefore sets the lower bound and the left edge the upper one; y
            // works the same way with top and bottom.
            xLo = std::max(xLo, p.x - right * k);
            xHi = std::min(xHi, p.x - left * k);
            yLo = std::max(yLo, p.y - top * k);
            yHi = std::min(yHi, p.y - bottom * k);
        }
        // Crossed bounds mean that no centre shows all points at this distance. `out` is left
        // untouched then, and the code below relies on that.
        if (xLo > xHi || yLo > yHi) {
            return false;
        }
        // Any centre within the bounds would do; the middle leaves equal room on opposite sides.
        out = {(xLo + xHi) * 0.5f, (yLo + yHi) * 0.5f, cz};
        return true;
    };
    // Starts as the file's position, so that is what is returned should no distance ever fit.
    Vec3 camera = s.cameraPosition;
    // Keeps the camera at least 1 in front of the nearest point, so that every depth is 1 or more
    // and k stays positive. With the nearest point at -0.9 the camera starts at -1.9 or farther
    // back.
    float cz = std::min(s.cameraPosition.z, nearest - 1.0f);
    if (fit(cz, camera)) {
        return camera;
    }
    float nearZ = cz, farZ = cz;
    // Doubles the distance until the board fits: -10, -20, -40 and so on. nearZ trails one step
    // behind, on the last distance that failed. The limit of 40 steps ends the search for a board
    // that never fits.
    for (int i = 0; i < 40 && !fit(farZ, camera); ++i) {
        nearZ = farZ;
        farZ -= std::max(1.0f, std::fabs(farZ));
    }
    // Halves the gap between a distance that fails (nearZ) and one that fits (farZ), to end with
    // the closest camera that still shows everything. Thirty halvings shrink a gap of 10 to about
    // 1e-8, finer than a float of that size can hold.
    for (int i = 0; i < 30; ++i) {
        const float mid = (nearZ + farZ) * 0.5f;
        Vec3 probe;
        if (fit(mid, probe)) {
            farZ = mid;
        } else {
            nearZ = mid;
        }
    }
    // Computed again because the successful probes wrote to `probe`, so `camera` still holds the
    // centre for the distance found by doubling.
    fit(farZ, camera);
    return camera;
}

GameObject* BuildStage(World& w, const StageDef& s, int number) {
    // Lives for this one build, so the memo never carries materials or templates over to the next
    // stage.
    Parts parts(w);
    GameObject* root = w.CreateObject("Stage" + std::to_string(number));
    SetUpController(parts, root, s);

    // Cell centres lie on whole numbers, so a board 8 wide covers 0 to 7 and has its middle at
    // 3.5. The z of 0.02 puts the grass behind the tiles.
    GameObject* ground = Child(w, root, "Ground", {(s.width - 1) * 0.5f, (s.height - 1) * 0.5f, 0.02f});
    // Far wider than the board, so that the grass covers all the camera sees at any window aspect (the
    // drawer draws only the cells in view).
    const float margin = 2.0f * static_cast<float>(std::max(s.width, s.height)) + 20.0f;
    // A board of 8 x 10 cells gets a margin of 2 * 10 + 20 = 40 and so a ground of 48 x 50.
    AddMesh(ground, engine::MeshKind::Plane, {s.width + margin, s.height + margin, 0},
            parts.Mat("Materials/Ground"));

    GameObject* tiles = Child(w, root, "Tiles", {});
    GameObject* houses = Child(w, root, "Houses", {});
    GameObject* zones = Child(w, root, "FaildeZones", {});
    // One cell of margin: the road may end at the grid's edge, and the zone beyond it must still exist.
    for (int y = -1; y <= s.height; ++y) {
        for (int x = -1; x <= s.width; ++x) {
            // Must come before s.At: the loops run one cell past the grid on every side, where
            // there is no cell to read.
            if (!s.InGrid(x, y)) {
                if (BesideRoad(s, x, y)) {
                    BuildFailde(w, zones, x, y);
                }
                continue;
            }
            const Cell& cell = s.At(x, y);
            switch (cell.kind) {
            case CellKind::Road:
            case CellKind::Piece:
            case CellKind::Preset:
                BuildTile(parts, tiles, cell, x, y);
                break;
            case CellKind::Corner:
                BuildCorner(parts, tiles, cell, x, y);
                break;
            case CellKind::House:
            case CellKind::BurningHouse:
                BuildHouse(parts, houses, s, x, y);
                break;
            case CellKind::Empty:
                // Empty cells away from the road produce no object at all. Houses beside the road
                // need no zone, as they bring their own trigger.
                if (BesideRoad(s, x, y)) {
                    BuildFailde(w, zones, x, y);
                }
                break;
            }
        }
    }

    GameObject* pickups = Child(w, root, "Pickups", {});
    // Pickups come from their own list and not from the grid, so they are placed at their
    // coordinates whatever the cell there is.
    for (const PickupDef& p : s.pickups) {
        switch (p.kind) {
        case PickupKind::Coin:
            BuildPickup3D<Travane::CoinControllerScript>(parts, pickups, p, "Coin", "Materials/Coin",
                                                         looks::kCoin, "Sound/coin");
            break;
        case PickupKind::Star:
            BuildPickup3D<Travane::StarControllerScript>(parts, pickups, p, "Star", "Materials/Star",
                                                         looks::kStar, "Sound/star");
            break;
        case PickupKind::Coin2D:
            BuildPickup2D<Travane::Coin2dControlScript>(parts, pickups, p, "Coin2D", "Materials/Coin",
                                                        looks::kCoinFlat, "Sound/coin");
            break;
        case PickupKind::Star2D:
            BuildPickup2D<Travane::Star2dControlScript>(parts, pickups, p, "Star2D", "Materials/Star",
                                                        looks::kStarFlat, "Sound/star");
            break;
        }
    }

    // An empty marker, found by its tag, that holds where the player starts and, as a turn about z
    // in degrees, which way it faces.
    GameObject* start = Child(w, root, "PlayerPos", {float(s.startX), float(s.startY), 0});
    start->SetTag("PlayerPos");
    start->transform().SetLocalEulerAngles({0, 0, s.startRotation});
    return root;
}

int StageNumberOf(std::string_view path) {
    std::string_view prefix = paths::kStagePrefix;
    if (path.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    std::string_view digits = path.substr(prefix.size());
    // A leading zero is refused, so each stage has just one path: "7" is accepted and "007" is
    // not. At most four characters keeps the number far below the range of int.
    if (digits.empty() || digits.size() > 4 || digits[0] == '0') {
        return 0;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first character that is not a digit, so the end has to be compared
    // as well: "12a" would otherwise read as 12.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return n;
}

void RegisterStageProvider(World& world) {
    world.RegisterTemplateProvider(paths::kStagePrefix, [](std::string_view path) -> engine::TemplateRef {
        int n = StageNumberOf(path);
        // Covers paths that are not a stage, which give 0, and also a number such as "-5", which
        // StageNumberOf parses and returns as it is.
        if (n <= 0) {
            return nullptr;
        }
        std::optional<std::filesystem::path> file = StageFilePath(n);
        if (!file) {
            return nullptr;
        }
        std::vector<StageError> errors;
        std::optional<StageDef> def = LoadStageFile(*file, errors);
        // Validation needs a definition, so it runs only when loading gave one. Its findings join
        // the loader's, and a single error of either sort refuses the whole stage after all of
        // them are logged.
        if (def) {
            std::vector<StageError> more = ValidateStage(*def);
            errors.insert(errors.end(), more.begin(), more.end());
        }
        if (!errors.empty()) {
            for (const StageError& e : errors) {
                engine::log::Error("stage file " + e.ToString());
            }
            return nullptr;
        }
        // Shared with the build function below, so the definition lives as long as the template
        // does and each build reads it without loading the file again.
        auto shared = std::make_shared<StageDef>(std::move(*def));
        auto tmpl = std::make_shared<engine::ObjectTemplate>();
        tmpl->path = std::string(path);
        // The world comes in as an argument at build time and is not captured, so the template
        // holds no reference to the world it was registered in.
        tmpl->build = [shared, n](World& w) { return BuildStage(w, *shared, n); };
        return tmpl;
    });
}

} // namespace content::stages
