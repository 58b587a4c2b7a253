// The physics subsystem: Box2D bodies for the objects with physics components, stepped with the frame loop.
// An object with a Rigidbody has a dynamic body of its own. The boxes of objects without one (a stage's
// tiles, zones, pickups: thousands of them) are still boxes kept out of Box2D, placed at their object's
// world pose in a grid of unit cells: Box2D would insert each into its tree, pair it with every
// neighbour (still pairs it then throws away) and walk it in every step, where only the few moving
// bodies can meet them. Each step tests the moving bodies' fixtures against the still boxes near them
// with Box2D's own overlap test, so a pair touches exactly when a Box2D sensor contact would.
//
// Contract. Owns the b2World (gravity zero, one unit = one metre) and every body in it; components
// register in OnAttached and unregister in OnDetached. Get it with world.Subsystem_<PhysicsWorld>().
// Each FixedStep(dt), after every behaviour's FixedUpdate:
//   1. bodies follow their objects: created or rebuilt where components or shapes changed, enabled
//      or disabled with their object's active state (destroyed objects count as inactive), moved to
//      transforms written since the last step (angle from Euler Z);
//   2. dynamic bodies take their Rigidbody's velocity (zero when kinematic);
//   3. the b2World steps by dt;
//   4. positions of dynamic, non-kinematic bodies are written back into their transforms (X and Y
//      only; rotations are never written back, Euler angles stay as the behaviours set them);
//   5. trigger callbacks for the pairs of colliders overlapping after the step, delivered outside
//      Box2D (callbacks may create or destroy objects, or change bodies) in a fixed order: by pair,
//      pairs sorted by object id then collider registration order.
// Every fixture is a sensor: a pair reports when at least one of its colliders is a trigger; two
// solid colliders pass through each other without callbacks or response.
// Ray casts may be called at any time outside b2World callbacks (there are none open to users).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Pool.h"
#include "engine/core/World.h"
#include "engine/physics/BoxGrid.h"
#include "engine/physics/Ray.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class PhysicsComponent;

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;
    void OnObjectRemoved(GameObject& object) override;

    // Every enabled BoxCollider of an active object on a layer in `layerMask`, tested as an oriented
    // box; a box that contains the ray's origin is not hit. RaycastAll returns nearest first.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const;
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) const;

    // Called by PhysicsComponent.
    void Register(PhysicsComponent& component);
    void Unregister(PhysicsComponent& component);
    void MarkChanged(PhysicsComponent& component);

private:
    // What a fixture stands for; Box2D keeps a pointer to it in the fixture's user data.
    struct FixtureTag {
        std::weak_ptr<Component> collider;
        uint64_t objectId;
        uint64_t serial;
        bool is2D;
    };
    static constexpr uint32_t kNoBox = UINT32_MAX;
    struct BodyRecord {
        uint64_t id = 0;              // of the object
        GameObject* object = nullptr; // valid until OnObjectRemoved, which drops the record
        b2Body* body = nullptr;       // its own dynamic body (none for a still record)
        bool built = false;           // has physics components and was built for them
        bool still = false;           // no Rigidbody: its boxes are still boxes
        bool live = false;            // the enabled state last applied
        bool dirty = true;
        uint64_t syncedVersion = 0; // transform version the body last matched
        Vec2 builtScale{1, 1};      // lossy scale the fixtures were built for
        std::vector<std::unique_ptr<FixtureTag>> tags;
        std::vector<b2Fixture*> fixtures; // one per tag
        uint32_t firstBox = kNoBox;       // a still record's boxes, chained through StillBox::next
        size_t orderIndex = 0;            // its place in order_
    };
    // A box of a still record, at its object's world pose; made into a Box2D polygon when tested.
    struct StillBox {
        float hx = 0, hy = 0, angle = 0;
        float cx = 0, cy = 0; // world centre
        BoxGrid::Bounds bounds{};
        BoxGrid::Cells cells{}; // where the grid holds it
        FixtureTag tag;
        uint32_t next = kNoBox;
        uint32_t seen = 0; // the query that last named it
    };
    // Two overlapping colliders, the one with the smaller (object id, serial) first.
    struct Pair {
        uint64_t objectA, serialA, objectB, serialB;
        std::weak_ptr<Component> a, b;
        bool is2D;
        bool operator<(const Pair& o) const;
    };
    enum class Contact { Enter, Stay, Exit };

    void SyncBodies();
    bool Rebuild(BodyRecord& record); // false when the object has no physics components left
    void Release(BodyRecord& record); // its body or its fixtures on the shared body
    void SetLive(BodyRecord& record, bool live);
    void BuildFixtures(BodyRecord& record);
    void PushTransform(BodyRecord& record);
    void DriveBodies();
    void ReadBackPositions();
    void AddStillBox(BodyRecord& record, FixtureTag tag, Vec2 center, float hx, float hy, float angle);
    void DropStillBoxes(BodyRecord& record);
    // The pair of two fixtures' colliders when they call for callbacks (both live and enabled, one a
    // trigger).
    static void AddPair(const FixtureTag& ta, const FixtureTag& tb, std::vector<Pair>& pairs);
    void CollectPairs(std::vector<Pair>& pairs);
    void CollectStillPairs(std::vector<Pair>& pairs);
    void DeliverTriggers();
    void Deliver(Contact contact, const Pair& pair);
    void DeliverTo(Contact contact, Component& target, Component& other, bool is2D);
    // fn(const RaycastHit&) for every box the ray enters within maxDistance, in id order.
    template <class Fn> void ForEachRayHit(const Ray& ray, float maxDistance, int layerMask, Fn&& fn) const;

    World& world_;
    std::unique_ptr<b2World> b2world_;
    // By object id; the nodes pooled (a stage registers thousands at a time).
    std::unordered_map<uint64_t, BodyRecord, std::hash<uint64_t>, std::equal_to<>,
                       pool::Allocator<std::pair<const uint64_t, BodyRecord>>>
        bodies_;
    std::vector<StillBox> stillBoxes_;
    std::vector<uint32_t> freeStillBoxes_;
    BoxGrid stillGrid_;
    uint32_t stillQuery_ = 0;
    // Every record by object id, in id order, kept as records come and go: steps and ray casts walk
    // it instead of the map. A removed record leaves a hole (a null record under its id), closed up
    // at the next step, so that removing a whole stage moves the list once. The records with a body
    // of their own, the only ones driven and read back, are kept apart (in id order as well).
    std::vector<std::pair<uint64_t, BodyRecord*>> order_;
    bool orderHoles_ = false;
    // Tells the records from `from` on their places in order_ again, after it moved.
    void Renumber(size_t from);
    std::vector<uint64_t> changed_; // the objects the world noted since the last step
    std::vector<BodyRecord*> dynamic_;
    void AddDynamic(BodyRecord& record);
    void DropDynamic(const BodyRecord& record);
    std::vector<Pair> overlapping_;   // reported pairs of the last step, sorted
    std::vector<Pair> currentPairs_;  // scratch of DeliverTriggers
    std::vector<Pair> previousPairs_; // scratch of DeliverTriggers
    std::vector<std::shared_ptr<Component>> deliveryScratch_;
    uint64_t nextSerial_ = 1;
};

} // namespace engine
