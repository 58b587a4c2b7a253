// Scene objects, their transforms and the components attached to them.
//
// Contract: a GameObject is created only through the World (World::CreateObject, Instantiate) and
// owned by it; children are owned by the world too, the hierarchy only links them. Components are
// owned by their object. Euler angles are the source of truth for rotation and read back exactly as
// set. Lookups (GetComponent, Find*) are cheap linear scans meant for start-up, not for hot loops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Pool.h"

namespace engine {

class Behaviour;
class GameObject;
class World;
class Collider;
class Collider2D;

// Layers used by ray casts and the UI.
namespace Layer {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
int NameToLayer(std::string_view name); // -1 when unknown
} // namespace Layer

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* Parent() const { return parent_; }
    Transform& Root();
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by object name, or a slash path ("Panel/Button"); nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    const pool::Vector<Transform*>& Children() const { return children_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    // World rotation as Euler angles; exactly the local angles while no ancestor is rotated.
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 e);
    Quat Rotation() const;
    Vec3 LossyScale() const;

    // Position(), EulerAngles() and LossyScale() together, in one walk up the parents (each alone
    // walks them again); the same arithmetic as theirs, so the same values to the bit.
    struct Placement {
        Vec3 position;
        Vec3 eulerAngles;
        Vec3 scale;
    };
    Placement WorldPlacement() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Mat4 LocalToWorld() const;

    // Bumped on every write to this transform; physics uses it to push moved objects into bodies.
    uint64_t Version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    void Touch();
    // World position, rotation and scale together, worked out from the parent's and kept until this
    // transform or an ancestor is written (every write bumps the version of the transform and of all
    // its descendants): a stage's thousands of tiles share their parents' poses instead of walking up
    // to the root each. Computed the same way every time, so a kept pose is the same to the bit.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Pose& WorldPose() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    pool::Vector<Transform*> children_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    mutable uint64_t poseVersion_ = UINT64_MAX; // the version pose_ was worked out at
    mutable Pose pose_{};
};

// Base of everything attached to a scene object.
class Component : public std::enable_shared_from_this<Component> {
public:
    // The bases the frame loop and the physics look for, named by their constructors so that a walk
    // over thousands of components tests a byte instead of making a dynamic_cast of each.
    enum class Role : uint8_t { Plain, Behaviour, Physics };

    Component() = default;
    // A copy is a new component: it gets its own shared-from-this state and no owner yet.
    // NOLINTNEXTLINE(bugprone-copy-constructor-init)
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(), owner_(nullptr), role_(other.role_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    // False once the object it was attached to is gone (the component is only kept alive by a holder).
    bool IsAttached() const { return owner_ != nullptr; }
    Transform& transform() const;
    // Deep copy for Instantiate of a live object; the copy is attached to another object.
    virtual std::shared_ptr<Component> Clone() const = 0;
    // Class name as shown by `dump objects`.
    virtual const char* ClassName() const = 0;

    template <class T> std::shared_ptr<T> SharedAs() {
        return std::shared_ptr<T>(shared_from_this(), static_cast<T*>(this));
    }
    template <class T> T* GetComponent() const;
    Role ComponentRole() const { return role_; }
    // This component as a Behaviour, or nullptr when it is none.
    Behaviour* AsBehaviour();

    // Called by the world when the component joins an object (before Awake), and when its object goes.
    virtual void OnAttached() {}
    virtual void OnDetached() {}

protected:
    explicit Component(Role role) : role_(role) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Role role_ = Role::Plain;
};

// Declares the boilerplate every concrete component needs.
#define ENGINE_COMPONENT(Type)                                                                               \
public:                                                                                                      \
    std::shared_ptr<engine::Component> Clone() const override {                                              \
        return engine::pool::MakeShared<Type>(*this);                                                        \
    }                                                                                                        \
    const char* ClassName() const override {                                                                 \
        return #Type;                                                                                        \
    }

struct PointerEventData;

// A component with lifecycle hooks, called by the frame loop (see World).
class Behaviour : public Component {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Hooks. Awake: once, when the object is first active after creation. OnEnable/OnDisable: on
    // activation changes. Start: once, at the start of the frame after creation, before physics.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // A behaviour without its own Update or FixedUpdate runs these once; the frame loop then stops
    // calling them (a stage's thousands of tiles cost nothing in the steps they do not use).
    virtual void Update() { hooksUnused_ |= kNoUpdate; }
    virtual void FixedUpdate() { hooksUnused_ |= kNoFixedUpdate; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

    // Delayed calls owned by this behaviour, cancelled when its object is destroyed.
    void Invoke(std::string name, float delaySeconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Methods callable by name from scene data (bindings, animation events).
    void RegisterMethod(std::string name, std::function<void()> call);
    bool CallMethod(std::string_view name);

    bool HasStarted() const { return started_; }

protected:
    Behaviour() : Component(Role::Behaviour) {}
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;
    static constexpr uint8_t kNoUpdate = 1;
    static constexpr uint8_t kNoFixedUpdate = 2;
    uint8_t hooksUnused_ = 0; // the hooks above this behaviour does not override
    uint64_t creationOrder_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor: kept up to date by SetActive and SetParent, so that the frame
    // loop and the physics, which ask it of every behaviour and body each step, read a byte.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Destroy was called (the object goes at the end of the frame, or at once when immediate).
    bool IsDestroyed() const { return destroyed_; }
    uint64_t Id() const { return id_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = pool::MakeShared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // Calls fn(T&) for each component of type T, in order, without building a list (for per-frame
    // walks); fn must not add or remove components.
    template <class T, class Fn> void ForEachComponent(Fn&& fn) const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                fn(*t);
            }
        }
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object, then its descendants depth first; inactive ones only with includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(
            [&](const GameObject& go) {
                if (found == nullptr) {
                    found = go.GetComponent<T>();
                }
                return found == nullptr;
            },
            includeInactive);
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
        return out;
    }
    // Calls fn(T&) for each component of type T on this object and its descendants, in the order of
    // GetComponentsInChildren, without building a list; fn must not add or remove components or
    // objects.
    template <class T, class Fn>
    void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
        VisitTree(
            [&fn](const GameObject& go) {
                go.ForEachComponent<T>(fn);
                return true;
            },
            includeInactive);
    }
    // This object, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    const pool::Vector<std::shared_ptr<Component>>& Components() const { return components_; }
    void RemoveComponent(Component* c);
    // Whether a component of this role was ever attached (removing it does not clear this): lets the
    // removal of thousands of objects skip those that never had a behaviour or a physics component.
    bool EverHadRole(Component::Role role) const { return (rolesSeen_ & RoleBit(role)) != 0; }

    template <class T> std::shared_ptr<T> SharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // Visits this object and its descendants; `fn` returns false to stop.
    bool VisitTree(const std::function<bool(const GameObject&)>& fn, bool includeInactive = true) const;

private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    void Attach(std::shared_ptr<Component> c);
    void UpdateActiveState(bool wasActive);
    // Works activeInHierarchy_ out again for this object and, where it changed, its descendants.
    void RefreshActiveInHierarchy();
    static uint8_t RoleBit(Component::Role role) {
        return static_cast<uint8_t>(1u << static_cast<unsigned>(role));
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = Layer::Default;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; // activeSelf_ of this object and of all its ancestors
    bool destroyed_ = false;
    bool removing_ = false; // taken out of the world in this round of World::RemoveDestroyed
    bool persistent_ = false;
    uint8_t rolesSeen_ = 0;        // RoleBit of every role attached so far
    uint64_t bodyChangeRound_ = 0; // the World's body change round in which this object was last noted
    uint64_t id_ = 0;
    Transform transform_;
    pool::Vector<std::shared_ptr<Component>> components_;
};

inline bool Behaviour::IsActiveAndEnabled() const {
    return enabled_ && IsAttached() && gameObject().ActiveInHierarchy();
}

inline Behaviour* Component::AsBehaviour() {
    return role_ == Role::Behaviour ? static_cast<Behaviour*>(this) : nullptr;
}

template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
inline Transform& Component::transform() const {
    return owner_->transform();
}

using ObjectHandle = Handle<GameObject>;

} // namespace engine
