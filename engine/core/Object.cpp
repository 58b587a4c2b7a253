// Transforms, components and scene objects.
#include "engine/core/Object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/World.h"

namespace engine {

// The match is exact and case-sensitive; any other name gives -1, which is no layer, so callers
// must check for it.
int Layer::NameToLayer(std::string_view name) {
    if (name == "Default") {
        return Default;
    }
    if (name == "TransparentFX") {
        return TransparentFX;
    }
    if (name == "Ignore Raycast") {
        return IgnoreRaycast;
    }
    if (name == "Water") {
        return Water;
    }
    if (name == "UI") {
        return UI;
    }
    return -1;
}

// ---------------------------------------------------------------- Transform

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Setting the same parent again keeps the place among the siblings and the cached poses.
    if (parent == parent_) {
        return;
    }
    // Only a transform with children can meet itself above the new parent (a stage build parents
    // thousands of childless ones).
    for (Transform* p = parent; p != nullptr; p = children_.empty() ? nullptr : p->parent_) {
        // With asserts compiled out, the return below leaves the hierarchy as it was. A cycle
        // would keep Root and Touch from ever ending.
        assert(p != this && "a transform cannot become its own descendant");
        if (p == this) {
            return;
        }
    }
    // Read before the links change, because RefreshActiveInHierarchy overwrites the state that
    // UpdateActiveState compares with.
    bool wasActive = owner_->ActiveInHierarchy();
    // The world placement is needed only to keep it (a stage build parents thousands without).
    Vec3 worldPos{}, worldEuler{}, worldScale{};
    Quat worldRot{};
    if (worldPositionStays) {
        // These reads go through the old parent, so they must come before parent_ is replaced.
        worldPos = Position();
        worldRot = Rotation();
        worldEuler = EulerAngles();
        worldScale = LossyScale();
    }
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        if (parent_->children_.empty()) {
            parent_->children_.reserve(4); // a tile has three parts: one block instead of three
        }
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_ == nullptr) {
            localPosition_ = worldPos;
            localEuler_ = worldEuler;
            localScale_ = worldScale;
        } else {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            Quat parentRot = parent_->Rotation();
            // Under an unrotated parent the angles pass through untouched. A trip through a
            // quaternion could return another triple for the same rotation: (100, 0, 0) would
            // become (80, 180, 180).
            localEuler_ = parentRot.IsIdentity() ? worldEuler : (parentRot.Inverse() * worldRot).ToEuler();
            Vec3 ps = parent_->LossyScale();
            // A world scale of 2 under a parent scale of 4 gives 0.5. An axis the parent flattens
            // to 0 has no answer, so 0 stands in for a division by zero.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        }
    }
    // Runs even when the local values were kept, since the new parent alone changes the world pose
    // of the whole subtree.
    Touch();
    owner_->RefreshActiveInHierarchy();
    owner_->UpdateActiveState(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// Follows a path such as "Body/Arm" one level of direct children at a time, taking the first match
// that isn't destroyed. An empty path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (!c->owner_->IsDestroyed() && c->owner_->Name() == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        // Without a slash the part was the whole rest, so an empty path ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts the siblings without this one, as it is taken out first: moving A to 2 in A, B,
// C gives B, C, A. Out-of-range values are clamped, and a transform without a parent is left
// alone. Order doesn't affect poses, so no Touch is needed.
void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// Marks the cached pose stale here and in all descendants, whose poses are built on this one.
// Every change to a local value or to the parent must end here, or WorldPose keeps returning the
// old pose.
void Transform::Touch() {
    ++version_;
    if (owner_->EverHadRole(Component::Role::Physics)) {
        owner_->world().NoteBodyChange(*owner_);
    }
    for (Transform* c : children_) {
        c->Touch();
    }
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

Quat Transform::Rotation() const {
    return WorldPose().rotation;
}

// Without a parent rotation the stored angles come back exactly as set, even 370. Otherwise they
// are rebuilt from the quaternion and lie in [0, 360).
Vec3 Transform::EulerAngles() const {
    if (parent_ == nullptr || parent_->WorldPose().rotation.IsIdentity()) {
        return localEuler_;
    }
    return WorldPose().rotation.ToEuler();
}

void Transform::SetEulerAngles(Vec3 e) {
    if (parent_ == nullptr) {
        SetLocalEulerAngles(e);
        return;
    }
    Quat parentRot = parent_->Rotation();
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    SetLocalEulerAngles(parentRot.IsIdentity() ? e : (parentRot.Inverse() * Quat::Euler(e)).ToEuler());
}

Vec3 Transform::LossyScale() const {
    return WorldPose().scale;
}

// Computes the pose on demand and keeps it until Touch raises version_, so repeated reads between
// moves cost one comparison. The recursion refreshes stale ancestors on the way.
const Transform::Pose& Transform::WorldPose() const {
    if (poseVersion_ == version_) {
        return pose_;
    }
    if (parent_ == nullptr) {
        pose_ = {localPosition_, Quat::Euler(localEuler_), localScale_};
    } else {
        const Pose& p = parent_->WorldPose();
        // With the parent at (10, 0, 0), unrotated and scaled by 2, a local position of (1, 0, 0)
        // lands at (12, 0, 0).
        pose_ = {p.position + p.rotation * p.scale.Scale(localPosition_),
                 p.rotation * Quat::Euler(localEuler_), p.scale.Scale(localScale_)};
    }
    poseVersion_ = version_;
    return pose_;
}

// Builds on the parent's cached pose but leaves this transform's own cache alone. The quaternion
// work is skipped when there is no parent or the parent is unrotated.
Transform::Placement Transform::WorldPlacement() const {
    if (parent_ == nullptr) {
        return {localPosition_, localEuler_, localScale_};
    }
    const Pose& p = parent_->WorldPose();
    return {p.position + p.rotation * p.scale.Scale(localPosition_),
            p.rotation.IsIdentity() ? localEuler_ : (p.rotation * Quat::Euler(localEuler_)).ToEuler(),
            p.scale.Scale(localScale_)};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Pose& p = WorldPose();
    return p.position + p.rotation * p.scale.Scale(local);
}

// Undoes TransformPoint in reverse order: move, rotation, then scale. On an axis with zero scale
// every local value maps to the same place, so 0 is returned.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 d = Rotation().Inverse() * (world - Position());
    Vec3 s = LossyScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

// Needs only the parent's pose, so this transform's own rotation isn't computed.
Vec3 Transform::Position() const {
    return parent_ == nullptr ? localPosition_ : parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ == nullptr ? p : parent_->InverseTransformPoint(p));
}

Mat4 Transform::LocalToWorld() const {
    return Mat4::TRS(Position(), Rotation(), LossyScale());
}

// ---------------------------------------------------------------- Behaviour

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Set before the call so that the world sees the new state.
    enabled_ = enabled;
    gameObject().world().OnBehaviourEnabledChanged(*this);
}

void Behaviour::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
    gameObject().world().ScheduleCall(this, std::move(name), delaySeconds, std::move(call));
}
void Behaviour::CancelInvoke(std::string_view name) {
    gameObject().world().CancelCalls(this, name);
}
void Behaviour::CancelInvoke() {
    gameObject().world().CancelCalls(this, {});
}
bool Behaviour::IsInvoking(std::string_view name) const {
    return gameObject().world().HasCall(this, name);
}

void Behaviour::RegisterMethod(std::string name, std::function<void()> call) {
    methods_.emplace_back(std::move(name), std::move(call));
}

// Runs the first method registered under the name, so a later duplicate is never reached. False
// means that none matched.
bool Behaviour::CallMethod(std::string_view name) {
    for (auto& [n, fn] : methods_) {
        if (n == name) {
            fn();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // A component may outlive its object when something still holds it (a captured shared pointer);
    // it then reads as detached instead of pointing at freed memory.
    for (auto& c : components_) {
        c->owner_ = nullptr;
    }
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent_;
    // Uses the parent's stored flag instead of climbing the tree, so a parent must be refreshed
    // before its children. The recursion below keeps that order.
    const bool active = activeSelf_ && (parent == nullptr || parent->owner_->activeInHierarchy_);
    if (active == activeInHierarchy_) {
        return; // the descendants' states follow from this one, which is as it was
    }
    activeInHierarchy_ = active;
    if (EverHadRole(Component::Role::Physics)) {
        world_->NoteBodyChange(*this);
    }
    for (Transform* c : transform_.children_) {
        c->owner_->RefreshActiveInHierarchy();
    }
}

// Under an inactive parent only activeSelf_ changes; the effective state stays as it was and the
// world isn't told.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    UpdateActiveState(wasActive);
}

// Reports just this object. Descendants get their new flags from RefreshActiveInHierarchy, without
// a notification from here.
void GameObject::UpdateActiveState(bool wasActive) {
    if (wasActive != ActiveInHierarchy()) {
        world_->OnActivationChanged(*this);
    }
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the pointer is moved into the list, which leaves c empty.
    Component& component = *c;
    rolesSeen_ |= RoleBit(component.ComponentRole());
    if (components_.empty()) {
        components_.reserve(4); // most objects have a few: one allocation instead of three
    }
    components_.push_back(std::move(c));
    // The owner and the list entry are already in place, so the component's hook can reach its
    // object. The world hears of it after the hook has run.
    component.OnAttached();
    world_->OnComponentAttached(*this, component);
}

// A component this object doesn't hold is ignored. OnDetached runs before the erase, while the
// object's shared pointer still keeps the component alive.
void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != components_.end()) {
        (*it)->OnDetached();
        components_.erase(it);
        world_->OnComponentRemoved();
    }
}

// Visits a parent before its children and stops the whole walk once fn returns false. A skipped
// subtree returns true, so its siblings are still visited. The start object is tested by its own
// flag, not by its ancestors' state.
bool GameObject::VisitTree(const std::function<bool(const GameObject&)>& fn, bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeSelf_)) {
        return true;
    }
    if (!fn(*this)) {
        return false;
    }
    for (Transform* c : transform_.Children()) {
        if (!c->gameObject().VisitTree(fn, includeInactive)) {
            return false;
        }
    }
    return true;
}

} // namespace engine
