// A small puzzle world for the road-puzzle tests: camera, canvas, stage root, tiles, corners, vehicle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/UiBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/puzzle/ArrowControllerScript.h"
#include "game/puzzle/PieceControllerScript.h"
#include "game/puzzle/RoadScript.h"
#include "game/puzzle/RoadTurnScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PlayerScript.h"
#include "tests/support/HostFixture.h"

namespace puzzle_test {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 0.02f; // one frame = one physics step
inline constexpr const char* kEffectPath = "Test/PassEffect";
inline constexpr const char* kEffectName = "PassEffect";

inline float HeadingOf(int direction) {
    static constexpr float kHeadings[] = {PlayerScript::D_UP, PlayerScript::D_DOWN, PlayerScript::D_LEFT,
                                          PlayerScript::D_RIGHT};
    return direction >= 0 && direction < 4 ? kHeadings[direction] : 0.0f;
}

inline Vec3 AxisOf(int direction) {
    static constexpr Vec3 kAxes[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    return direction >= 0 && direction < 4 ? kAxes[direction] : Vec3{};
}

// Stands in for the fire engine where a test needs control over its heading: drives at the engine's
// 4 units per second along the PlayerScript's MoveDirection while the run mode is SATRT, and, unless
// told otherwise, shows the settled heading of that direction.
class PuzzleTestDriver : public engine::Behaviour {
    ENGINE_COMPONENT(PuzzleTestDriver)
public:
    bool drive = true;
    bool settleHeading = true;

    void FixedUpdate() override {
        if (PlayerScript::PlayerMode != PlayerScript::E_PLAYER_MODE::SATRT) {
            return;
        }
        auto* player = GetComponent<PlayerScript>();
        auto* body = GetComponent<engine::Rigidbody>();
        const int direction = player->MoveDirection();
        body->SetVelocity(drive ? AxisOf(direction) * 4.0f : Vec3{});
        if (settleHeading) {
            transform().SetLocalEulerAngles({0, 0, HeadingOf(direction)});
        }
    }
};

class PuzzleFixture : public test_support::HostTest {
protected:
    PuzzleFixture() { options_.installContent = false; }

    engine::World* w = nullptr;
    GameObject* stage = nullptr;
    GameObject* camera = nullptr;
    GameObject* canvas = nullptr;
    GameObject* ground = nullptr;

    void SetUp() override {
        HostTest::SetUp();
        w = world_;

        engine::Materials::Register("Road", engine::Material{"Road"});
        engine::Materials::Register("Asphalt", engine::Material{"Asphalt"});
        for (int n = 0; n < 4; ++n) {
            const std::string d = std::to_string(n);
            engine::Materials::Register("RoadMaterial/" + d, engine::Material{"RoadMaterial" + d});
            engine::Sprites::Register("ArrowSprite/" + d, {100, 100});
            w->RegisterTemplate("Arrow/" + d, [d](engine::World& world) {
                engine::GameObject* arrow = world.CreateObject("Arrow" + d);
                arrow->SetLayer(engine::Layer::UI);
                arrow->AddComponent<engine::RectTransform>()->size = {120, 120};
                // Like the game's drag arrows: a picture that does not take pointer hits by itself.
                arrow->AddComponent<engine::Image>()->raycastTarget = false;
                return arrow;
            });
        }
        w->RegisterTemplate(kEffectPath,
                            [](engine::World& world) { return world.CreateObject(kEffectName); });

        camera = w->CreateObject("Main Camera");
        camera->SetTag(engine::Camera::kMainCameraTag);
        camera->AddComponent<engine::Camera>();
        camera->transform().SetPosition({0, 0, -10});

        canvas = content::ui::MakeCanvas(*w, "Canvas");

        stage = w->CreateObject("Stage");
        // Ground under the road: a pointer ray over empty ground hits this untagged box.
        ground = w->CreateObject("Ground", &stage->transform());
        ground->AddComponent<engine::BoxCollider>()->SetSize({40, 40, 0.2f});
        ground->transform().SetLocalPosition({0, 0, 0.5f});
    }

    static std::array<std::shared_ptr<engine::Material>, 5> RoadMats() {
        return {engine::Materials::Load("Asphalt"), engine::Materials::Load("RoadMaterial/0"),
                engine::Materials::Load("RoadMaterial/1"), engine::Materials::Load("RoadMaterial/2"),
                engine::Materials::Load("RoadMaterial/3")};
    }

    // A road square as the stage builder makes it. A piece tile's plane shows the library material
    // "Road"; other tiles show "Asphalt". The hit box starts inactive and untagged: the tile itself
    // turns it on when it is a piece tile.
    RoadScript* AddTile(const std::string& name, Vec3 pos, bool piece, int preset = -1) {
        GameObject* tile = w->CreateObject(name, &stage->transform());
        tile->transform().SetLocalPosition(pos);
        tile->SetLayer(engine::Layer::IgnoreRaycast);
        auto* trigger = tile->AddComponent<engine::BoxCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetSize({1, 1, 0.2f});
        GameObject* plane = w->CreateObject("Plane", &tile->transform());
        plane->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            engine::Materials::Load(piece ? "Road" : "Asphalt"));
        w->CreateObject("WhitePlane", &tile->transform())->SetActive(false);
        GameObject* box = w->CreateObject("RayHitBox", &tile->transform());
        box->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 0.2f});
        box->SetLayer(engine::Layer::IgnoreRaycast);
        box->SetActive(false);
        auto* road = tile->AddComponent<RoadScript>();
        road->PieceDirectionType = static_cast<RoadScript::E_DEFAULT_PIECE_DIRECTION_TYPE>(preset);
        road->RoadMat = RoadMats();
        road->Effect = w->FindTemplate(kEffectPath);
        return road;
    }

    RoadTurnScript* AddCorner(Vec3 pos, RoadTurnScript::E_ROAD_TURN_TYPE type) {
        GameObject* corner = w->CreateObject("Corner", &stage->transform());
        corner->transform().SetLocalPosition(pos);
        corner->SetLayer(engine::Layer::IgnoreRaycast);
        auto* trigger = corner->AddComponent<engine::BoxCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetSize({1, 1, 0.2f});
        auto* turn = corner->AddComponent<RoadTurnScript>();
        turn->RoadTurnType = type;
        return turn;
    }

    // The vehicle: tagged "Player", a dynamic body and a box collider. With `realEngine` the real
    // PlayerScript drives it; otherwise the PlayerScript only holds MoveDirection and the test driver
    // moves it (or holds it still when `drive` is false).
    GameObject* AddVehicle(Vec3 pos, float heading, bool realEngine = false, bool drive = true) {
        GameObject* v = w->CreateObject("Player", &stage->transform());
        v->SetTag("Player");
        v->transform().SetLocalPosition(pos);
        v->transform().SetLocalEulerAngles({0, 0, heading});
        v->AddComponent<engine::Rigidbody>();
        v->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        auto* player = v->AddComponent<PlayerScript>();
        if (!realEngine) {
            player->SetEnabled(false);
            v->AddComponent<PuzzleTestDriver>()->drive = drive;
        }
        return v;
    }

    static PlayerScript* EngineOf(GameObject* v) { return v->GetComponent<PlayerScript>(); }

    static void Run() { PlayerScript::PlayerMode = PlayerScript::E_PLAYER_MODE::SATRT; }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            w->RunFrame(dt);
        }
    }

    Vec2 ScreenOf(Vec3 world) const {
        Vec3 s = engine::Camera::Main(*w)->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // Raw pointer events, one frame each, as a finger gives them.
    void Down(Vec2 p, float dt = kFrame) {
        w->input().QueuePointer(true, p);
        w->RunFrame(dt);
    }
    void Move(Vec2 p, float dt = kFrame) {
        w->input().QueuePointer(true, p);
        w->RunFrame(dt);
    }
    void Up(Vec2 p, float dt = kFrame) {
        w->input().QueuePointer(false, p);
        w->RunFrame(dt);
    }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }

    int LiveCount(const std::string& name) const {
        int n = 0;
        for (GameObject* o : w->AllObjects()) {
            if (!o->IsDestroyed() && o->Name() == name) {
                ++n;
            }
        }
        return n;
    }

    static engine::MaterialPtr PlaneMaterial(RoadScript* road) {
        return road->transform()
            .Find("Plane")
            ->gameObject()
            .GetComponent<engine::MeshRenderer>()
            ->SharedMaterial();
    }
    static GameObject* WhitePlaneOf(RoadScript* road) {
        return &road->transform().Find("WhitePlane")->gameObject();
    }
};

} // namespace puzzle_test
