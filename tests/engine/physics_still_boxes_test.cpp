// Still boxes (colliders without a Rigidbody) are kept out of Box2D; the pairs they make with moving
// bodies must be exactly those Box2D sensor contacts would make. A reference b2World holds the same
// boxes as static sensors and the bodies at the poses the game's physics gave them, step by step.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

using PairSet = std::set<std::string>;

class Meetings : public Behaviour {
    ENGINE_COMPONENT(Meetings)
public:
    PairSet* now = nullptr;
    void OnTriggerEnter(Collider& other) override { Add(other); }
    void OnTriggerStay(Collider& other) override { Add(other); }

private:
    void Add(Collider& other) { now->insert(gameObject().Name() + "|" + other.gameObject().Name()); }
};

struct StillBox {
    std::string name;
    Vec2 at;
    Vec2 size;
    float degrees;
    Vec2 center{}; // the collider's offset in its object
};

struct Body {
    std::string name;
    Vec2 at;
    Vec2 velocity; // none: a kinematic body that holds still
    Vec2 size;
    float degrees;
};

class Reference {
public:
    Reference() : world_(b2Vec2(0, 0)) { world_.SetAllowSleeping(false); }
    void AddStill(const StillBox& s, Vec2 worldCenter) {
        b2BodyDef def;
        b2Body* body = world_.CreateBody(&def);
        Add(body, s.name, s.size, b2Vec2(worldCenter.x, worldCenter.y), s.degrees * kDeg2Rad);
    }
    b2Body* AddBody(const Body& b) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = world_.CreateBody(&def);
        Add(body, b.name, b.size, b2Vec2(0, 0), 0.0f);
        return body;
    }
    PairSet Touching() {
        world_.Step(0.0f, 8, 3);
        PairSet out;
        for (b2Contact* c = world_.GetContactList(); c != nullptr; c = c->GetNext()) {
            if (!c->IsTouching()) {
                continue;
            }
            const std::string& a = names_[c->GetFixtureA()->GetUserData().pointer];
            const std::string& b = names_[c->GetFixtureB()->GetUserData().pointer];
            bool aMoves = c->GetFixtureA()->GetBody()->GetType() == b2_dynamicBody;
            bool bMoves = c->GetFixtureB()->GetBody()->GetType() == b2_dynamicBody;
            if (aMoves) {
                out.insert(a + "|" + b);
            }
            if (bMoves) {
                out.insert(b + "|" + a);
            }
        }
        return out;
    }

private:
    void Add(b2Body* body, const std::string& name, Vec2 size, b2Vec2 center, float angle) {
        b2PolygonShape shape;
        shape.SetAsBox(size.x * 0.5f, size.y * 0.5f, center, angle);
        shape.m_radius = 0.0f;
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        def.userData.pointer = names_.size();
        names_.push_back(name);
        body->CreateFixture(&def);
    }
    b2World world_;
    std::vector<std::string> names_;
};

TEST(PhysicsStillBoxes, MeetMovingBodiesExactlyWhereBox2DSensorsWould) {
    World& w = World::Reset();
    std::vector<StillBox> still;
    // Unit tiles meeting edge to edge, a row of narrower ones, turned boxes, an offset box, and copies
    // of some of them 64 and 128 cells away and very far away (the grid folds those onto near cells).
    for (int y = -1; y <= 2; ++y) {
        for (int x = -5; x <= 7; ++x) {
            still.push_back({"T" + std::to_string(x) + "_" + std::to_string(y),
                             {static_cast<float>(x), static_cast<float>(y)},
                             {1, 1},
                             0});
        }
    }
    for (int x = -5; x <= 7; ++x) {
        still.push_back({"N" + std::to_string(x), {static_cast<float>(x) + 0.5f, 3.2f}, {0.4f, 0.9f}, 0});
    }
    still.push_back({"Turned30", {1.5f, 0.6f}, {0.3f, 1.7f}, 30});
    still.push_back({"Turned45", {4.2f, 1.1f}, {0.7f, 0.7f}, 45});
    still.push_back({"Offset", {2.0f, -0.2f}, {0.5f, 0.25f}, 90, {0.6f, 0.1f}});
    for (float far : {64.0f, 128.0f, 1.0e7f}) {
        still.push_back({"Far" + std::to_string(static_cast<int>(far)), {1.0f + far, 0.0f}, {1, 1}, 0});
        still.push_back({"FarY" + std::to_string(static_cast<int>(far)), {1.0f, 1.0f + far}, {1, 1}, 0});
    }
    // Still boxes beside a body that holds still: edges exactly meeting, closer than Box2D's touching
    // distance, and just farther than it.
    const Vec2 rest{0.0f, -10.0f};
    still.push_back({"Meets", {rest.x, rest.y + 1.0f}, {1, 1}, 0});
    still.push_back({"Within", {rest.x + 1.0f + 5e-7f, rest.y}, {1, 1}, 0});
    still.push_back({"Beyond", {rest.x - 1.0f - 1e-3f, rest.y}, {1, 1}, 0});

    const std::vector<Body> bodies = {
        {"Car", {-5.3f, 0.25f}, {2.7f, 0.9f}, {0.5f, 0.3f}, 20},
        {"Truck", {7.2f, 2.6f}, {-3.1f, -1.7f}, {0.8f, 0.5f}, -65},
        {"Parked", rest, {}, {1, 1}, 0},
    };

    PairSet now;
    Reference reference;
    for (const StillBox& s : still) {
        GameObject* go = w.CreateObject(s.name);
        go->transform().SetPosition({s.at.x, s.at.y, 0});
        go->transform().SetEulerAngles({0, 0, s.degrees});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({s.size.x, s.size.y, 1});
        box->SetCenter({s.center.x, s.center.y, 0});
        box->SetIsTrigger(true);
        const Vec3 c = go->transform().TransformPoint({s.center.x, s.center.y, 0});
        reference.AddStill(s, {c.x, c.y});
    }
    // A 2D collider in the middle of the road meets no 3D body.
    GameObject* flat = w.CreateObject("Flat");
    flat->AddComponent<BoxCollider2D>()->SetIsTrigger(true);

    std::vector<std::pair<GameObject*, b2Body*>> moving;
    for (const Body& b : bodies) {
        GameObject* go = w.CreateObject(b.name);
        go->transform().SetPosition({b.at.x, b.at.y, 0});
        go->transform().SetEulerAngles({0, 0, b.degrees});
        go->AddComponent<BoxCollider>()->SetSize({b.size.x, b.size.y, 1});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetVelocity({b.velocity.x, b.velocity.y, 0});
        rb->SetIsKinematic(b.velocity == Vec2{});
        go->AddComponent<Meetings>()->now = &now;
        moving.emplace_back(go, reference.AddBody(b));
    }

    int met = 0;
    for (int step = 0; step < 200; ++step) {
        now.clear();
        w.RunFrame(Time::kFixedDeltaTime);
        for (auto& [go, body] : moving) {
            const Vec3 p = go->transform().Position();
            body->SetTransform(b2Vec2(p.x, p.y), go->transform().EulerAngles().z * kDeg2Rad);
        }
        const PairSet expected = reference.Touching();
        ASSERT_EQ(now, expected) << "step " << step;
        met += static_cast<int>(now.size());
    }
    EXPECT_GT(met, 200) << "the bodies crossed many boxes";
    EXPECT_TRUE(now.count("Parked|Meets") == 1 && now.count("Parked|Within") == 1 &&
                now.count("Parked|Beyond") == 0);
}

} // namespace
