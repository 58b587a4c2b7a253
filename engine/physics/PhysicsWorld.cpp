// Bodies, fixtures, stepping, trigger delivery and ray casts on top of Box2D.
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr uint16 kCategory3D = 0x0001;
constexpr uint16 kCategory2D = 0x0002;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D needs a polygon with some area; a zero-sized box becomes this thin.
constexpr float kMinHalfExtent = 1e-4f;
// How far around a moving fixture still boxes are looked for: as far as Box2D fattens a proxy, and far
// more than the distance (10 * b2_epsilon) below which its overlap test says two shapes touch.
constexpr float kStillSearchMargin = 0.1f * b2_lengthUnitsPerMeter;

bool IsLive(const GameObject& object) {
    return !object.IsDestroyed() && object.ActiveInHierarchy();
}

const PhysicsComponent* AsPhysics(const Component& c) {
    return c.ComponentRole() == Component::Role::Physics ? static_cast<const PhysicsComponent*>(&c) : nullptr;
}

// Whether the object has physics components, and whether one of them is a Rigidbody, in one walk.
struct PhysicsKinds {
    bool any = false;
    bool body = false;
};
PhysicsKinds KindsOf(const GameObject& object) {
    PhysicsKinds kinds;
    for (auto& c : object.Components()) {
        if (const PhysicsComponent* p = AsPhysics(*c)) {
            kinds.any = true;
            kinds.body = kinds.body || p->Kind() == PhysicsComponent::Shape::Body;
        }
    }
    return kinds;
}

bool ColliderEnabled(const Component& c, bool is2D) {
    return is2D ? static_cast<const Collider2D&>(c).Enabled() : static_cast<const Collider&>(c).Enabled();
}

bool ColliderIsTrigger(const Component& c, bool is2D) {
    return is2D ? static_cast<const Collider2D&>(c).IsTrigger() : static_cast<const Collider&>(c).IsTrigger();
}

Vec2 PlanarScale(const Transform& t) {
    Vec3 s = t.LossyScale();
    return {s.x, s.y};
}

// Ray parameter where the ray enters the box [lo, hi], in the box's own space; none when it misses
// or starts inside.
bool IntersectSlabs(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float& enter) {
    const float origin[3] = {o.x, o.y, o.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float low[3] = {lo.x, lo.y, lo.z};
    const float high[3] = {hi.x, hi.y, hi.z};
    float tMin = -std::numeric_limits<float>::infinity();
    float tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0.0f) {
            if (origin[i] < low[i] || origin[i] > high[i]) {
                return false;
            }
            continue;
        }
        float t1 = (low[i] - origin[i]) / dir[i];
        float t2 = (high[i] - origin[i]) / dir[i];
        tMin = std::max(tMin, std::min(t1, t2));
        tMax = std::min(tMax, std::max(t1, t2));
        if (tMin > tMax) {
            return false;
        }
    }
    if (tMin < 0.0f) {
        return false;
    }
    enter = tMin;
    return true;
}

// Distance along the unit direction `dir` at which the ray enters the oriented box.
bool IntersectBox(const BoxCollider& box, Vec3 origin, Vec3 dir, float& distance) {
    const Transform& t = box.transform();
    Vec3 s = t.LossyScale();
    if (s.x == 0 || s.y == 0 || s.z == 0) {
        return false; // a flattened box has no inside to enter
    }
    // The local-to-world map is affine, so the ray parameter is the same in both spaces.
    Mat4 inv = t.LocalToWorld().Inverse();
    Mat4::Vec4 o = inv.Transform({origin.x, origin.y, origin.z, 1});
    Mat4::Vec4 d = inv.Transform({dir.x, dir.y, dir.z, 0});
    Vec3 c = box.Center();
    Vec3 half{std::fabs(box.Size().x) * 0.5f, std::fabs(box.Size().y) * 0.5f, std::fabs(box.Size().z) * 0.5f};
    return IntersectSlabs({o.x, o.y, o.z}, {d.x, d.y, d.z}, c - half, c + half, distance);
}

} // namespace

bool PhysicsWorld::Pair::operator<(const Pair& o) const {
    if (objectA != o.objectA) {
        return objectA < o.objectA;
    }
    if (serialA != o.serialA) {
        return serialA < o.serialA;
    }
    if (objectB != o.objectB) {
        return objectB < o.objectB;
    }
    return serialB < o.serialB;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), b2world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // A sleeping body skips contact updates, so a still body moved by its transform would miss triggers.
    b2world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(PhysicsComponent& component) {
    GameObject& object = component.gameObject();
    assert(&object.world() == &world_);
    auto [it, added] = bodies_.try_emplace(object.Id());
    BodyRecord& record = it->second;
    if (added) {
        record.id = object.Id();
        // Objects get their first physics component in about the order they are made.
        if (order_.empty() || order_.back().first < record.id) {
            record.orderIndex = order_.size();
            order_.emplace_back(record.id, &record);
        } else {
            auto at = std::lower_bound(order_.begin(), order_.end(), record.id,
                                       [](const auto& entry, uint64_t id) { return entry.first < id; });
            const auto index = static_cast<size_t>(at - order_.begin());
            if (at != order_.end() && at->first == record.id) {
                at->second = &record; // the hole an earlier record of the same id left
                record.orderIndex = index;
            } else {
                order_.insert(at, {record.id, &record});
                Renumber(index);
            }
        }
    }
    record.object = &object;
    record.dirty = true;
    world_.NoteBodyChange(object);
    component.serial_ = nextSerial_++;
}

void PhysicsWorld::Unregister(PhysicsComponent& component) {
    MarkChanged(component);
}

void PhysicsWorld::MarkChanged(PhysicsComponent& component) {
    if (auto it = bodies_.find(component.gameObject().Id()); it != bodies_.end()) {
        it->second.dirty = true;
        world_.NoteBodyChange(component.gameObject());
    }
}

void PhysicsWorld::OnObjectRemoved(GameObject& object) {
    if (!object.EverHadRole(Component::Role::Physics)) {
        return; // only a physics component registers a record
    }
    auto it = bodies_.find(object.Id());
    if (it == bodies_.end()) {
        return;
    }
    BodyRecord& record = it->second;
    Release(record);
    const uint64_t id = object.Id();
    assert(record.orderIndex < order_.size() && order_[record.orderIndex].second == &record);
    order_[record.orderIndex].second = nullptr;
    orderHoles_ = true;
    bodies_.erase(it);
    // Its components are detached next; with the record gone they have nothing to unregister from.
    for (const auto& c : object.Components()) {
        if (c->ComponentRole() == Component::Role::Physics) {
            static_cast<PhysicsComponent&>(*c).physics_ = nullptr;
        }
    }
    std::erase_if(overlapping_, [id](const Pair& p) { return p.objectA == id || p.objectB == id; });
}

// ---------------------------------------------------------------- step

void PhysicsWorld::FixedStep(float dt) {
    SyncBodies();
    DriveBodies();
    b2world_->Step(dt, kVelocityIterations, kPositionIterations);
    // Box2D updates contacts at the start of a step, before moving the bodies, so after Step they
    // describe the old positions. A zero-length step updates them for the new ones without moving
    // anything: triggers then fire on the step that makes the overlap, as the transforms show it.
    b2world_->Step(0.0f, kVelocityIterations, kPositionIterations);
    ReadBackPositions();
    DeliverTriggers();
}

void PhysicsWorld::AddDynamic(BodyRecord& record) {
    auto at = std::lower_bound(dynamic_.begin(), dynamic_.end(), record.id,
                               [](const BodyRecord* r, uint64_t id) { return r->id < id; });
    dynamic_.insert(at, &record);
}

void PhysicsWorld::DropDynamic(const BodyRecord& record) {
    std::erase(dynamic_, &record);
}

void PhysicsWorld::SyncBodies() {
    if (orderHoles_) {
        std::erase_if(order_, [](const auto& entry) { return entry.second == nullptr; });
        orderHoles_ = false;
        Renumber(0);
    }
    // Only the records whose object the world noted as changed can need anything (a noted object may
    // be gone since, or have no record left). They are visited in id order: when few, looked up;
    // when many (a stage built or removed), by a walk of every record, which costs less than
    // sorting them.
    world_.TakeBodyChanges(changed_);
    bool emptied = false;
    auto sync = [&](BodyRecord& record) {
        if (record.dirty && !Rebuild(record)) {
            emptied = true;
            return;
        }
        bool live = IsLive(*record.object);
        if (record.live != live) {
            SetLive(record, live);
        }
        if (live && record.object->transform().Version() != record.syncedVersion) {
            PushTransform(record);
        }
    };
    if (changed_.size() * 8 > order_.size()) {
        for (const auto& entry : order_) {
            sync(*entry.second);
        }
    } else {
        std::sort(changed_.begin(), changed_.end());
        for (const uint64_t id : changed_) {
            if (auto found = bodies_.find(id); found != bodies_.end()) {
                sync(found->second);
            }
        }
    }
    if (emptied) {
        std::erase_if(order_, [](const auto& entry) { return !entry.second->built; });
        std::erase_if(bodies_, [](const auto& entry) { return !entry.second.built; });
        Renumber(0);
    }
}

void PhysicsWorld::Renumber(size_t from) {
    for (size_t i = from; i < order_.size(); ++i) {
        if (order_[i].second != nullptr) {
            order_[i].second->orderIndex = i;
        }
    }
}

void PhysicsWorld::Release(BodyRecord& record) {
    DropStillBoxes(record);
    if (record.body != nullptr) {
        DropDynamic(record);
        b2world_->DestroyBody(record.body);
    }
    record.body = nullptr;
    record.fixtures.clear();
    record.tags.clear();
    record.built = false;
}

bool PhysicsWorld::Rebuild(BodyRecord& record) {
    if (record.built || record.body != nullptr || record.firstBox != kNoBox) {
        Release(record); // a new record has nothing to let go of
    }
    GameObject& object = *record.object;
    const PhysicsKinds kinds = KindsOf(object);
    if (!kinds.any) {
        record.built = false;
        return false;
    }
    const Transform& t = object.transform();
    record.live = IsLive(object);
    record.still = !kinds.body;
    if (!record.still) {
        // A kinematic Rigidbody stays a dynamic body: Box2D's kinematic bodies never touch static sensors.
        Vec3 p = t.Position();
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(p.x, p.y);
        def.angle = t.EulerAngles().z * kDeg2Rad;
        def.fixedRotation = true;
        def.enabled = record.live;
        record.body = b2world_->CreateBody(&def);
        AddDynamic(record);
    }
    record.syncedVersion = t.Version();
    record.built = true;
    BuildFixtures(record);
    record.dirty = false;
    return true;
}

void PhysicsWorld::SetLive(BodyRecord& record, bool live) {
    record.live = live;
    if (!record.still) {
        record.body->SetEnabled(live);
        return;
    }
    // A still object switched off has no boxes, as a disabled Box2D body has no proxies: nothing
    // meets it meanwhile.
    BuildFixtures(record);
    record.syncedVersion = record.object->transform().Version();
}

void PhysicsWorld::BuildFixtures(BodyRecord& record) {
    for (b2Fixture* f : record.fixtures) {
        record.body->DestroyFixture(f);
    }
    record.fixtures.clear();
    record.tags.clear();
    DropStillBoxes(record);
    GameObject& object = *record.object;
    const Transform& t = object.transform();
    if (record.still && !record.live) {
        return;
    }
    const Transform::Placement placed = t.WorldPlacement();
    Vec2 scale{placed.scale.x, placed.scale.y};
    record.builtScale = scale;
    // A still box carries its object's world pose; a fixture on an own body its local one.
    const bool baked = record.still;
    const Vec3 position = placed.position;
    const float angle = placed.eulerAngles.z * kDeg2Rad;
    const float c = std::cos(angle), sn = std::sin(angle);
    auto add = [&](const std::shared_ptr<Component>& collider, uint64_t serial, Vec2 center, Vec2 size,
                   bool is2D) {
        float hx = std::max(std::fabs(size.x * scale.x) * 0.5f, kMinHalfExtent);
        float hy = std::max(std::fabs(size.y * scale.y) * 0.5f, kMinHalfExtent);
        b2Vec2 local(center.x * scale.x, center.y * scale.y);
        if (baked) {
            AddStillBox(record, FixtureTag{collider, object.Id(), serial, is2D},
                        {position.x + c * local.x - sn * local.y, position.y + sn * local.x + c * local.y},
                        hx, hy, angle);
            return;
        }
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy, local, 0.0f);
        // Box2D pads polygons with a skin of 0.01 that would make boxes meet before they touch.
        shape.m_radius = 0.0f;
        auto tag = std::make_unique<FixtureTag>(FixtureTag{collider, object.Id(), serial, is2D});
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        def.density = 0.0f;
        def.filter.categoryBits = is2D ? kCategory2D : kCategory3D;
        def.filter.maskBits = is2D ? kCategory2D : kCategory3D;
        def.userData.pointer = reinterpret_cast<uintptr_t>(tag.get());
        record.fixtures.push_back(record.body->CreateFixture(&def));
        record.tags.push_back(std::move(tag));
    };
    for (const auto& comp : object.Components()) {
        const PhysicsComponent* physics = AsPhysics(*comp);
        if (physics == nullptr) {
            continue;
        }
        if (physics->Kind() == PhysicsComponent::Shape::Box) {
            const auto* box = static_cast<const BoxCollider*>(physics);
            if (box->Enabled()) {
                add(comp, box->serial_, {box->Center().x, box->Center().y}, {box->Size().x, box->Size().y},
                    false);
            }
        } else if (physics->Kind() == PhysicsComponent::Shape::Box2D) {
            const auto* box2 = static_cast<const BoxCollider2D*>(physics);
            if (box2->Enabled()) {
                add(comp, box2->serial_, box2->Offset(), box2->Size(), true);
            }
        }
    }
}

void PhysicsWorld::AddStillBox(BodyRecord& record, FixtureTag tag, Vec2 center, float hx, float hy,
                               float angle) {
    uint32_t id = 0;
    if (freeStillBoxes_.empty()) {
        id = static_cast<uint32_t>(stillBoxes_.size());
        stillBoxes_.emplace_back();
    } else {
        id = freeStillBoxes_.back();
        freeStillBoxes_.pop_back();
    }
    StillBox& box = stillBoxes_[id];
    const float c = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
    const float ex = c * hx + sn * hy, ey = sn * hx + c * hy;
    box.hx = hx;
    box.hy = hy;
    box.angle = angle;
    box.cx = center.x;
    box.cy = center.y;
    box.bounds = {center.x - ex, center.y - ey, center.x + ex, center.y + ey};
    box.tag = std::move(tag);
    box.next = record.firstBox;
    box.seen = 0;
    record.firstBox = id;
    box.cells = stillGrid_.Insert(id, box.bounds);
}

void PhysicsWorld::DropStillBoxes(BodyRecord& record) {
    for (uint32_t id = record.firstBox; id != kNoBox;) {
        StillBox& box = stillBoxes_[id];
        stillGrid_.Remove(id, box.cells);
        box.tag.collider.reset();
        freeStillBoxes_.push_back(id);
        id = box.next;
    }
    record.firstBox = kNoBox;
}

void PhysicsWorld::PushTransform(BodyRecord& record) {
    const Transform& t = record.object->transform();
    if (record.still || !(PlanarScale(t) == record.builtScale)) {
        BuildFixtures(record); // a still record's boxes are placed at its pose
    }
    if (!record.still) {
        Vec3 p = t.Position();
        record.body->SetTransform(b2Vec2(p.x, p.y), t.EulerAngles().z * kDeg2Rad);
    }
    record.syncedVersion = t.Version();
}

void PhysicsWorld::DriveBodies() {
    for (BodyRecord* entry : dynamic_) {
        BodyRecord& record = *entry;
        if (!record.body->IsEnabled()) {
            continue;
        }
        const Rigidbody* rb = record.object->GetComponent<Rigidbody>();
        if (rb == nullptr) {
            continue; // removed since the last rebuild; the next step makes the body static
        }
        Vec3 v = rb->IsKinematic() ? Vec3{} : rb->Velocity();
        record.body->SetLinearVelocity(b2Vec2(v.x, v.y));
        record.body->SetAngularVelocity(0.0f);
        record.body->SetBullet(rb->CollisionDetection() != CollisionDetectionMode::Discrete);
    }
}

void PhysicsWorld::ReadBackPositions() {
    for (BodyRecord* entry : dynamic_) {
        BodyRecord& record = *entry;
        if (!record.body->IsEnabled()) {
            continue;
        }
        const Rigidbody* rb = record.object->GetComponent<Rigidbody>();
        if (rb == nullptr || rb->IsKinematic()) {
            continue;
        }
        Transform& t = record.object->transform();
        b2Vec2 p = record.body->GetPosition();
        Vec3 current = t.Position();
        if (current.x != p.x || current.y != p.y) {
            t.SetPosition({p.x, p.y, current.z});
        }
        record.syncedVersion = t.Version();
    }
}

// ---------------------------------------------------------------- triggers

void PhysicsWorld::AddPair(const FixtureTag& ta, const FixtureTag& tb, std::vector<Pair>& pairs) {
    auto a = ta.collider.lock();
    auto b = tb.collider.lock();
    if (!a || !b || !IsLive(a->gameObject()) || !IsLive(b->gameObject())) {
        return;
    }
    bool is2D = ta.is2D;
    if (!ColliderEnabled(*a, is2D) || !ColliderEnabled(*b, is2D)) {
        return;
    }
    if (!ColliderIsTrigger(*a, is2D) && !ColliderIsTrigger(*b, is2D)) {
        return; // two solid colliders: no callbacks
    }
    Pair p{ta.objectId, ta.serial, tb.objectId, tb.serial, ta.collider, tb.collider, is2D};
    if (std::tie(p.objectB, p.serialB) < std::tie(p.objectA, p.serialA)) {
        std::swap(p.objectA, p.objectB);
        std::swap(p.serialA, p.serialB);
        std::swap(p.a, p.b);
    }
    pairs.push_back(std::move(p));
}

void PhysicsWorld::CollectPairs(std::vector<Pair>& pairs) {
    pairs.clear();
    // Box2D holds only the bodies of their own: its contacts are the pairs of moving fixtures.
    for (b2Contact* c = b2world_->GetContactList(); c != nullptr; c = c->GetNext()) {
        if (!c->IsTouching()) {
            continue;
        }
        // Box2D keeps a fixture's user data as an integer; it holds the fixture's tag.
        const auto* ta = reinterpret_cast<const FixtureTag*>( // NOLINT(performance-no-int-to-ptr)
            c->GetFixtureA()->GetUserData().pointer);
        const auto* tb = reinterpret_cast<const FixtureTag*>( // NOLINT(performance-no-int-to-ptr)
            c->GetFixtureB()->GetUserData().pointer);
        AddPair(*ta, *tb, pairs);
    }
    CollectStillPairs(pairs);
    std::sort(pairs.begin(), pairs.end());
}

void PhysicsWorld::CollectStillPairs(std::vector<Pair>& pairs) {
    if (stillBoxes_.size() == freeStillBoxes_.size()) {
        return;
    }
    b2Transform placed; // still boxes carry their world pose
    placed.SetIdentity();
    for (BodyRecord* record : dynamic_) {
        if (!record->body->IsEnabled()) {
            continue; // a disabled body has no proxies, so Box2D would make no contacts for it
        }
        const b2Transform& xf = record->body->GetTransform();
        for (size_t i = 0; i < record->fixtures.size(); ++i) {
            const b2Shape* moving = record->fixtures[i]->GetShape();
            const FixtureTag& movingTag = *record->tags[i];
            b2AABB aabb;
            moving->ComputeAABB(&aabb, xf, 0);
            const BoxGrid::Bounds near{
                aabb.lowerBound.x - kStillSearchMargin, aabb.lowerBound.y - kStillSearchMargin,
                aabb.upperBound.x + kStillSearchMargin, aabb.upperBound.y + kStillSearchMargin};
            if (++stillQuery_ == 0) {
                for (StillBox& box : stillBoxes_) {
                    box.seen = 0;
                }
                stillQuery_ = 1;
            }
            const uint32_t query = stillQuery_;
            stillGrid_.Query(near, [&](uint32_t id) {
                StillBox& box = stillBoxes_[id];
                if (box.seen == query) {
                    return;
                }
                box.seen = query;
                // 3D colliders meet only 3D ones (the fixtures' category filter), and the grid folds
                // far cells onto near buckets.
                if (box.tag.is2D != movingTag.is2D || box.bounds.maxX < near.minX ||
                    box.bounds.minX > near.maxX || box.bounds.maxY < near.minY ||
                    box.bounds.minY > near.maxY) {
                    return;
                }
                // The same polygon and the same test as a Box2D sensor contact between the two.
                b2PolygonShape shape;
                shape.SetAsBox(box.hx, box.hy, b2Vec2(box.cx, box.cy), box.angle);
                shape.m_radius = 0.0f;
                if (b2TestOverlap(&shape, 0, moving, 0, placed, xf)) {
                    AddPair(box.tag, movingTag, pairs);
                }
            });
        }
    }
}

void PhysicsWorld::DeliverTriggers() {
    // The buffers are members so that a step in steady state allocates nothing.
    std::vector<Pair>& current = currentPairs_;
    std::vector<Pair>& previous = previousPairs_;
    CollectPairs(current);
    previous.swap(overlapping_);
    // Kept before delivery, so that objects removed by a callback are dropped from it.
    overlapping_ = current;

    size_t i = 0;
    size_t j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
            Deliver(Contact::Exit, previous[i++]);
        } else if (i == previous.size() || current[j] < previous[i]) {
            Deliver(Contact::Enter, current[j++]);
        } else {
            Deliver(Contact::Stay, current[j]);
            ++i;
            ++j;
        }
    }
}

void PhysicsWorld::Deliver(Contact contact, const Pair& pair) {
    auto a = pair.a.lock();
    auto b = pair.b.lock();
    if (!a || !b) {
        return;
    }
    // Keep both objects alive through the callbacks: one may DestroyImmediate the other.
    auto objectA = a->gameObject().shared_from_this();
    auto objectB = b->gameObject().shared_from_this();
    DeliverTo(contact, *a, *b, pair.is2D);
    DeliverTo(contact, *b, *a, pair.is2D);
}

void PhysicsWorld::DeliverTo(Contact contact, Component& target, Component& other, bool is2D) {
    if (is2D && contact != Contact::Enter) {
        return; // behaviours have no 2D stay or exit hooks
    }
    GameObject& receiver = target.gameObject();
    GameObject& sender = other.gameObject();
    auto mayReceive = [&] {
        return IsLive(receiver) && !sender.IsDestroyed() && (contact == Contact::Exit || IsLive(sender));
    };
    // A copy: callbacks may add or remove components. Deliveries never nest (callbacks cannot step
    // the physics), so one buffer serves them all.
    std::vector<std::shared_ptr<Component>>& components = deliveryScratch_;
    components.assign(receiver.Components().begin(), receiver.Components().end());
    for (auto& c : components) {
        Behaviour* behaviour = c->AsBehaviour();
        if (behaviour == nullptr) {
            continue;
        }
        // Checked before every call: an earlier callback may have destroyed or hidden either object.
        if (!mayReceive()) {
            break;
        }
        if (is2D) {
            behaviour->OnTriggerEnter2D(static_cast<Collider2D&>(other));
        } else if (contact == Contact::Enter) {
            behaviour->OnTriggerEnter(static_cast<Collider&>(other));
        } else if (contact == Contact::Stay) {
            behaviour->OnTriggerStay(static_cast<Collider&>(other));
        } else {
            behaviour->OnTriggerExit(static_cast<Collider&>(other));
        }
    }
    // The buffer must not keep the components alive: their object may go at the end of this frame,
    // and a component outliving its object would still be reached through the behaviour list.
    components.clear();
}

// ---------------------------------------------------------------- ray casts

template <class Fn>
void PhysicsWorld::ForEachRayHit(const Ray& ray, float maxDistance, int layerMask, Fn&& fn) const {
    Vec3 dir = ray.direction.Normalized();
    if (dir == Vec3{}) {
        return;
    }
    for (const auto& [id, record] : order_) {
        if (record == nullptr) {
            continue; // removed since the last step
        }
        const GameObject& object = *record->object;
        int layer = object.GetLayer();
        if (!IsLive(object) || layer < 0 || layer > 31 || (layerMask & (1 << layer)) == 0) {
            continue;
        }
        object.ForEachComponent<BoxCollider>([&](BoxCollider& box) {
            float distance = 0;
            if (box.Enabled() && IntersectBox(box, ray.origin, dir, distance) && distance <= maxDistance) {
                fn(RaycastHit{&box, ray.origin + dir * distance, distance});
            }
        });
    }
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) const {
    std::vector<RaycastHit> hits;
    ForEachRayHit(ray, maxDistance, layerMask, [&hits](const RaycastHit& h) { hits.push_back(h); });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
    // The first of RaycastAll's hits, found without building the list: the nearest, and of equally near
    // ones the first met.
    bool found = false;
    ForEachRayHit(ray, maxDistance, layerMask, [&](const RaycastHit& h) {
        if (!found || h.distance < hit.distance) {
            hit = h;
            found = true;
        }
    });
    return found;
}

} // namespace engine
