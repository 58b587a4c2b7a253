// Physics: velocity-driven bodies, trigger enter and stay in the frame loop, kinematic switch,
// the 2D / 3D separation and camera ray casts with layer masks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// Turns the trigger callbacks of its object into text lines such as "enter Tile", so a test can
// check both which contacts came and in what order. 3D and 2D callbacks share the one log; the 2D
// enter has its own prefix, "enter2d", so the two kinds can be told apart.
class ContactLog : public Behaviour {
    ENGINE_COMPONENT(ContactLog)
public:
    // Points at a list owned elsewhere; while it is null, callbacks are dropped without a trace.
    std::vector<std::string>* log = nullptr;
    // When set, the enter callback destroys the object it has just met, while that contact is
    // still being delivered. The name is logged first, so the entry does not depend on the
    // destroyed object.
    bool destroyOtherOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        Add("enter " + other.gameObject().Name());
        if (destroyOtherOnEnter) {
            gameObject().world().Destroy(&other.gameObject());
        }
    }
    void OnTriggerStay(Collider& other) override { Add("stay " + other.gameObject().Name()); }
    void OnTriggerExit(Collider& other) override { Add("exit " + other.gameObject().Name()); }
    void OnTriggerEnter2D(Collider2D& other) override { Add("enter2d " + other.gameObject().Name()); }

private:
    void Add(const std::string& s) {
        if (log != nullptr) {
            log->push_back(s);
        }
    }
};

// Gives each test a newly reset world and an empty log. Vehicles write to that shared log, so
// tests clear it between phases to count only what the next steps produce.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { w = &World::Reset(); }

    // Builds the moving side of a contact: a 0.5 box that is not made a trigger, a body with the
    // given velocity, and the recorder. The object is named "Player" whatever the test calls its
    // variable.
    GameObject* Vehicle(Vec3 pos, Vec3 velocity) {
        GameObject* go = w->CreateObject("Player");
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        go->AddComponent<Rigidbody>()->SetVelocity(velocity);
        go->AddComponent<ContactLog>()->log = &log;
        return go;
    }
    // Builds the still side: a trigger box without a Rigidbody and without a recorder, so contacts
    // are logged from the vehicle's view only.
    GameObject* Trigger(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}) {
        GameObject* go = w->CreateObject(name);
        go->transform().SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }
    // Each frame lasts exactly one fixed step, so n frames advance physics n times and entries can
    // be counted per step. At speed 4 a step moves a body 0.08.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            w->RunFrame(Time::kFixedDeltaTime);
        }
    }

    World* w = nullptr;
    std::vector<std::string> log;
};

TEST_F(PhysicsTest, BodyMovesByVelocityAndMeetsTriggersWithEnterThenStayThenExit) {
    GameObject* car = Vehicle({0, 0, 0}, {4, 0, 0});
    Trigger("Tile", {1.5f, 0, 0}, {1, 1, 1});
    Steps(1); // starts; the first fixed step runs in the same frame
    EXPECT_NEAR(car->transform().Position().x, 0.08f, 1e-5);
    Steps(9);
    EXPECT_NEAR(car->transform().Position().x, 0.8f, 1e-4);
    // The car's right edge (x + 0.25) reaches the tile's left edge (1.0) at x = 0.75: entered by now.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "enter Tile");
    log.clear();
    // Exactly one stay per step is expected, with no second enter and no early exit: the car goes
    // from x = 0.8 to 1.2, still inside the tile.
    Steps(5);
    EXPECT_EQ(log, std::vector<std::string>(5, "stay Tile"));
    log.clear();
    // The car travels another 3.2, to x = 4.4. Its left edge passed the tile's right edge, 2.0, at
    // x = 2.25, so the exit must be the last entry.
    Steps(40); // well past the tile
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "exit Tile");
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter Tile"), 0);
}

TEST_F(PhysicsTest, KinematicBodyHoldsStillButKeepsMeetingTriggers) {
    GameObject* car = Vehicle({0, 0, 0}, {4, 0, 0});
    Trigger("House", {0, 0, 0});
    Steps(2);
    auto* body = car->GetComponent<Rigidbody>();
    // The switch happens while the car overlaps the house, at x = 0.16 after two steps. From here
    // the position must not change at all, yet contacts go on once per step.
    body->SetIsKinematic(true);
    Vec3 held = car->transform().Position();
    log.clear();
    Steps(3);
    EXPECT_EQ(car->transform().Position(), held);
    EXPECT_EQ(body->Velocity(), (Vec3{0, 0, 0}));
    EXPECT_EQ(log, std::vector<std::string>(3, "stay House"));
    body->SetIsKinematic(false);
    // Velocity reads zero after the kinematic phase, so the body gets a new one once it is dynamic
    // again; a single step must then move it by 0.08.
    body->SetVelocity({0, 4, 0});
    Steps(1);
    EXPECT_NEAR(car->transform().Position().y, held.y + 0.08f, 1e-5);
}

TEST_F(PhysicsTest, ThreeDAndTwoDCollidersMeetOnlyTheirOwnKind) {
    GameObject* car = Vehicle({0, 0, 0}, {0, 0, 0});
    car->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    GameObject* coin2d = w->CreateObject("Coin2D");
    auto* c2 = coin2d->AddComponent<BoxCollider2D>();
    c2->SetIsTrigger(true);
    Trigger("Coin", {0, 0, 0});
    Steps(1);
    EXPECT_NE(std::find(log.begin(), log.end(), "enter Coin"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "enter2d Coin2D"), log.end());
    // Entries are compared whole, so "enter2d Coin2D" does not match here; only a 2D contact with
    // the 3D coin would.
    EXPECT_EQ(std::find(log.begin(), log.end(), "enter2d Coin"), log.end());
}

// Still triggers (no Rigidbody) share static bodies in bulk, their boxes placed at their objects' world
// pose: the body meets them where their transforms put them (moved, rotated, offset, parented), and
// only while their objects are active, however many there are.
TEST_F(PhysicsTest, StillTriggersMeetTheBodyWhereTheyStandAndOnlyWhileActive) {
    Vehicle({0, 0, 0}, {0, 0, 0});
    std::vector<GameObject*> far;
    for (int i = 0; i < 100; ++i) {
        far.push_back(Trigger("Far" + std::to_string(i), {10.0f + 3.0f * static_cast<float>(i), 0, 0}));
    }
    GameObject* near = Trigger("Near", {0, 0, 0});
    // A box offset along its object's X, the object turned a quarter: the offset points along world Y.
    GameObject* arm = w->CreateObject("Arm");
    arm->transform().SetPosition({0, -2, 0});
    arm->transform().SetEulerAngles({0, 0, 90});
    GameObject* reach = Trigger("Reach", {0, -2, 0}, {0.5f, 0.5f, 0.5f});
    reach->transform().SetParent(&arm->transform(), false);
    reach->transform().SetLocalPosition({0, 0, 0}); // the arm's own pose
    // The arm's quarter turn maps local (2, 0) to world (0, 2), which puts the box centre at (0,
    // -2) + (0, 2) = (0, 0), right on the body.
    reach->GetComponent<BoxCollider>()->SetCenter({2, 0, 0});
    GameObject* away = Trigger("Away", {0, -2, 0}, {0.5f, 0.5f, 0.5f});
    away->transform().SetParent(&arm->transform(), false);
    away->transform().SetLocalPosition({0, 0, 0}); // the arm's own pose
    // The opposite offset lands at (0, -4), clear of the body until the arm is turned the other
    // way.
    away->GetComponent<BoxCollider>()->SetCenter({-2, 0, 0});
    auto count = [&](const std::string& entry) { return std::count(log.begin(), log.end(), entry); };

    Steps(1);
    EXPECT_EQ(count("enter Near"), 1);
    EXPECT_EQ(count("enter Reach"), 1);
    EXPECT_EQ(count("enter Away"), 0);
    EXPECT_EQ(count("enter Far0"), 0);

    log.clear();
    near->SetActive(false);
    Steps(1);
    EXPECT_EQ(count("stay Near"), 0);
    // Coming back counts as a new meeting: the body has not moved, but the contact starts over
    // with an enter.
    near->SetActive(true);
    Steps(1);
    EXPECT_EQ(count("enter Near"), 1);

    log.clear();
    // This one stood at x = 10 + 3 * 57 = 181, so it comes from far outside the body's
    // surroundings.
    far[57]->transform().SetPosition({0.2f, 0, 0});
    Steps(1);
    EXPECT_EQ(count("enter Far57"), 1);
    // At -90 degrees local X points along world -Y: Away's centre becomes (0, -2) + (0, 2) = (0,
    // 0), and Reach's becomes (0, -4), so one enters as the other exits.
    arm->transform().SetEulerAngles({0, 0, -90}); // the arm turns: Away's box swings onto the body
    Steps(1);
    EXPECT_EQ(count("enter Away"), 1);
    EXPECT_EQ(count("exit Reach"), 1);

    log.clear();
    w->Destroy(far[57]);
    Steps(2);
    EXPECT_EQ(count("stay Far57"), 0);
}

// The physics steps visit only the objects that changed: a still trigger whose parent (without any
// physics of its own) moves, switches off or takes it elsewhere must follow all the same.
TEST_F(PhysicsTest, StillTriggersFollowWhatTheirAncestorsDo) {
    Vehicle({0, 0, 0}, {0, 0, 0});
    GameObject* holder = w->CreateObject("Holder");
    holder->transform().SetPosition({0, 5, 0});
    GameObject* held = Trigger("Held", {0, 0, 0});
    // With false the trigger keeps its local position, so it moves to the holder's (0, 5). Had it
    // kept its world position it would touch the body in the first step.
    held->transform().SetParent(&holder->transform(), false);
    GameObject* elsewhere = w->CreateObject("Elsewhere");
    elsewhere->transform().SetPosition({0, -5, 0});
    auto count = [&](const std::string& entry) { return std::count(log.begin(), log.end(), entry); };
    Steps(1);
    EXPECT_EQ(count("enter Held"), 0);

    // The cases run in order on the same objects, each starting from the state the previous one
    // left, so they cannot be reordered or run alone. Enter and exit alternate along the way.
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> cases = {
        {"the holder comes over the body",
         [&] {
             holder->transform().SetPosition({0, 0.2f, 0});
         },
         "enter Held"},
        {"the holder switches off", [&] { holder->SetActive(false); }, "exit Held"},
        {"the holder switches on", [&] { holder->SetActive(true); }, "enter Held"},
        {"the trigger is taken away", [&] { held->transform().SetParent(&elsewhere->transform(), false); },
         "exit Held"},
        {"the other holder comes over",
         [&] {
             elsewhere->transform().SetPosition({0.3f, 0, 0});
         },
         "enter Held"},
    };
    for (const auto& [what, change, expected] : cases) {
        log.clear();
        change();
        // One step has to be enough for the change to show, and it must show exactly once.
        Steps(1);
        EXPECT_EQ(count(expected), 1) << what;
    }
}

TEST_F(PhysicsTest, DestroyingTheOtherObjectInsideACallbackIsSafe) {
    GameObject* car = Vehicle({0, 0, 0}, {4, 0, 0});
    car->GetComponent<ContactLog>()->destroyOtherOnEnter = true;
    // Both coins overlap the car from the start, so destroying the first from its callback must
    // not lose the enter of the second.
    Trigger("Coin", {0, 0, 0});
    Trigger("Coin", {0.1f, 0, 0});
    Steps(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter Coin"), 2);
    // The coins share a name, so this single lookup shows that neither is left.
    EXPECT_EQ(w->Find("Coin"), nullptr);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("stay", 0) == 0; }),
        0);
}

TEST_F(PhysicsTest, RayFromTheCameraHitsTheNearestBoxThatTheMaskAllows) {
    GameObject* cam = w->CreateObject("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    Trigger("Tile", {0, 0, 0}, {1, 1, 0.2f});
    GameObject* volume = Trigger("Volume", {0, 0, -1}, {1, 1, 1});
    // Volume's front face is at z = -1.5, nearer to the camera than Tile's at -0.1. The default
    // mask passes over this layer, so the first cast hits Tile; the mask ~0 includes it and finds
    // Volume.
    volume->SetLayer(Layer::IgnoreRaycast);
    w->RunFrame(0.0f);

    Ray ray = camera->ScreenPointToRay({540, 960, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Tile");
    EXPECT_NEAR(hit.point.z, -0.1f, 1e-3);

    ASSERT_TRUE(Physics::Raycast(ray, hit, INFINITY, ~0));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Volume");

    EXPECT_EQ(Physics::RaycastAll(ray, INFINITY, ~0).size(), 2u);
    // Of two boxes the ray enters at the same distance, the first made is the hit, in both lookups.
    Trigger("Twin", {0, 0, 0}, {1, 1, 0.2f});
    w->RunFrame(0.0f);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Tile");
    EXPECT_EQ(Physics::RaycastAll(ray).front().collider->gameObject().Name(), "Tile");
    // Twin has to go before the last check, or it would still be hit once Tile is switched off.
    w->Destroy(w->Find("Twin"));
    w->RunFrame(0.0f);
    EXPECT_FALSE(Physics::Raycast(camera->ScreenPointToRay({10, 10, 0}), hit));
    // No frame runs between this and the cast: switching an object off must hide it from rays at
    // once.
    w->Find("Tile")->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
}

// The comparison is exact, without a tolerance: physics steps on a moving body must not disturb
// the angle, and 270 must come back as 270, not as -90.
TEST_F(PhysicsTest, HeadingsReadBackExactlyAsSet) {
    GameObject* car = Vehicle({0, 0, 0}, {0, 4, 0});
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        car->transform().SetEulerAngles({0, 0, heading});
        Steps(2);
        EXPECT_EQ(car->transform().EulerAngles().z, heading);
    }
}

} // namespace
