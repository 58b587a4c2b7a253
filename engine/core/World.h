// The world: owner of every scene object, the frame loop, scenes, templates and delayed calls.
//
// Contract. One World serves the process (World::Current()); tests make a fresh one with
// World::Reset(). Each RunFrame(dt) runs, in order:
//   1. pause / resume callbacks queued since the last frame;
//   2. Start of every behaviour created or enabled between frames (by the front end, a pause
//      callback or a service); those made during a frame started at its end (step 7);
//   3. fixed steps of 0.02 s, as many as the frame holds (dt is capped at 1/3 s): every started
//      behaviour's FixedUpdate, then each subsystem's physics step (which delivers trigger
//      callbacks); delayed calls that fall due before a further step of the frame run before it;
//   4. input: the pointer's state for this frame, then each subsystem's input dispatch (UI events);
//   5. Update of every started, active behaviour, in creation order;
//   6. delayed calls and delayed destructions that fell due, in due-time order;
//   7. end of frame: destroyed objects are removed (their handles read as none from now on), a
//      requested scene switch happens, then Start of everything made or enabled during the frame
//      and of what those starts make, so the front end never draws an object before its Start.
// Pass watches (WatchPasses) run between the passes: after steps 1, 2, 4, 5, every fixed step and
// every delayed call.
// Subsystems (physics, UI, services) plug in before step 1 and into steps 3, 4 and 7 through the
// Subsystem interface.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Start of every frame, before the pause callbacks (services deliver what arrived since).
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void DispatchInput() {}
    // An object is about to be removed (end of frame or immediate destroy).
    virtual void OnObjectRemoved(GameObject& /*object*/) {}
    virtual void OnSceneLoaded() {}
};

// A factory that builds a fresh object tree; registered under a resource path.
struct ObjectTemplate {
    std::string path;
    std::function<GameObject*(World&)> build;
};
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    // Replaces the process-wide world by a fresh one (tests, `restart` in the sim).
    static World& Reset();

    // ---- objects
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destroy at the end of this frame, or after `delay` seconds of game time.
    void Destroy(GameObject* object, float delay = 0.0f);
    void DestroyImmediate(GameObject* object);
    // Active objects only; destroyed ones are skipped.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Every live object in creation order (inactive included).
    std::vector<GameObject*> AllObjects() const;
    size_t ObjectCount() const { return objects_.size(); }
    // Calls fn(GameObject&) for every live object in creation order, without copying the list;
    // fn must not create or remove objects.
    template <class Fn> void ForEachObject(Fn&& fn) const {
        for (const auto& o : objects_) {
            fn(*o);
        }
    }
    // The first live object in creation order for which pred(const GameObject&) holds, or nullptr;
    // walks the objects without copying the list (for lookups made every frame).
    template <class Pred> GameObject* FindObject(Pred&& pred) const {
        for (const auto& o : objects_) {
            if (!o->IsDestroyed() && pred(static_cast<const GameObject&>(*o))) {
                return o.get();
            }
        }
        return nullptr;
    }
    template <class T> T* FindObjectOfType() const {
        for (auto& o : objects_) {
            if (!o->IsDestroyed() && o->ActiveInHierarchy()) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    void DontDestroyOnLoad(GameObject* object);

    // ---- templates
    void RegisterTemplate(std::string path, std::function<GameObject*(World&)> build);
    // A provider answers paths under a prefix (for example stage files) on demand.
    void RegisterTemplateProvider(std::string prefix,
                                  std::function<TemplateRef(std::string_view path)> provider);
    TemplateRef FindTemplate(std::string_view path);
    // Builds a fresh tree from the template; Awake runs after the whole tree is built.
    GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    // Deep copy of a live object and its children.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

    // Runs `build` with Awake calls held back until it returns (used by scene and template builds).
    void Build(const std::function<void()>& build);

    // ---- scenes
    void RegisterScene(std::string name, std::function<void(World&)> build);
    bool HasScene(std::string_view name) const { return scenes_.count(std::string(name)) != 0; }
    // Builds the scene at once (boot); LoadScene switches at the end of the current frame.
    void StartScene(std::string_view name);
    void LoadScene(std::string_view name);
    const std::string& SceneName() const { return sceneName_; }

    // ---- frame loop
    void RunFrame(float dt);
    // Queued for step 1 of the next frame.
    void SetPaused(bool paused);
    // Ends the app as closing it would: every object is destroyed (OnDestroy runs), nothing saved.
    void Shutdown();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }

    // ---- subsystems (physics, UI, ...), owned by the world
    // Asked for by every physics component that joins an object: a type once found is looked up by
    // its tag afterwards, without a dynamic_cast of every subsystem.
    template <class T> T& Subsystem_() {
        if (T* found = FindSubsystem<T>()) {
            return *found;
        }
        auto p = std::make_unique<T>(*this);
        T& ref = *p;
        subsystems_.push_back(std::move(p));
        subsystemIndex_.push_back({TypeTag<T>(), &ref});
        return ref;
    }
    template <class T> T* FindSubsystem() const {
        for (const auto& [tag, found] : subsystemIndex_) {
            if (tag == TypeTag<T>()) {
                return static_cast<T*>(found);
            }
        }
        for (auto& s : subsystems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                subsystemIndex_.push_back({TypeTag<T>(), t});
                return t;
            }
        }
        return nullptr;
    }

    // ---- pass watches
    // Calls `watch` at every boundary between the passes of a frame while `owner` is started,
    // active and enabled: after the pause callbacks, after the starts, after each fixed step, after
    // the input dispatch, after the updates and after each delayed call. A value written in any
    // pass is thereby seen before the next pass can write over it (the game scene answers a
    // request to load the next level this way). Dropped with its owner.
    void WatchPasses(Behaviour& owner, std::function<void()> watch);

    // ---- delayed calls (used by Behaviour::Invoke)
    void ScheduleCall(Behaviour* owner, std::string name, float delay, std::function<void()> call);
    void CancelCalls(const Behaviour* owner, std::string_view name); // empty name: all
    bool HasCall(const Behaviour* owner, std::string_view name) const;

    // ---- changes the physics must follow
    // Objects that have had a physics component and whose transform was written, whose activity
    // changed or that were destroyed, or whose physics components changed, since the physics last
    // took them: by id, each once, in the order noted. The physics steps visit only these instead
    // of every body.
    void NoteBodyChange(GameObject& object) {
        if (object.bodyChangeRound_ != bodyChangeRound_) {
            object.bodyChangeRound_ = bodyChangeRound_;
            bodyChanges_.push_back(object.Id());
        }
    }
    // Swaps the noted ids into `into` (its old contents are dropped) and starts a new round.
    void TakeBodyChanges(std::vector<uint64_t>& into) {
        into.swap(bodyChanges_);
        bodyChanges_.clear();
        ++bodyChangeRound_;
    }

    // ---- internal hooks used by GameObject and Behaviour
    void OnComponentAttached(GameObject& object, Component& component);
    // A component left its object without the object going (its behaviour entry may expire).
    void OnComponentRemoved() { behavioursExpired_ = true; }
    void OnActivationChanged(GameObject& root);
    void OnBehaviourEnabledChanged(Behaviour& behaviour);

private:
    struct DelayedCall {
        double due;
        uint64_t seq;
        std::weak_ptr<Component> owner; // empty for delayed destruction
        bool owned;
        std::string name;
        std::function<void()> call;
        ObjectHandle destroyTarget;
    };

    double ScheduleBase() const;
    void RunStarts();
    void RunWatches();
    void RunFixedSteps(float dt);
    void RunUpdates();
    void RunDelayedCalls(double until);
    void EndOfFrame();
    void RemoveDestroyed();
    void MarkDestroyed(GameObject& object);
    // A destroyed object counts as switched off for the physics.
    void NotePhysicsOf(GameObject& object) {
        if (object.EverHadRole(Component::Role::Physics)) {
            NoteBodyChange(object);
        }
    }
    void SwitchScene(const std::string& name);
    void Wake(Behaviour& b);
    void QueueStart(Behaviour& b);
    void FlushAwake();
    GameObject* CloneTree(const GameObject& original, Transform* parent);

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<std::weak_ptr<Component>> behaviours_; // creation order
    // Per entry of behaviours_: its behaviour, valid while the entry has not expired, so that the
    // steps test a behaviour's state before taking a reference to it (only to call one of its hooks).
    std::vector<Behaviour*> behaviourRaw_;
    Behaviour* LiveBehaviour(size_t i) const { return behaviours_[i].expired() ? nullptr : behaviourRaw_[i]; }
    // Entries may have expired since the list was last closed up: objects or components went.
    bool behavioursExpired_ = false;
    // Per entry of behaviours_: the hooks its behaviour was seen not to override (Behaviour's flags),
    // read without locking the entry so that the steps skip them at the cost of a byte.
    std::vector<uint8_t> behaviourHooksUnused_;
    std::vector<std::weak_ptr<Component>> startQueue_;
    std::vector<std::weak_ptr<Component>> awakeQueue_;
    // Buffers the frame loop takes in turn, kept so that a frame in steady state allocates nothing;
    // a nested use (an Awake that instantiates, an OnDestroy that destroys at once) takes an empty
    // one and the loop simply keeps one buffer fewer.
    std::vector<std::weak_ptr<Component>> startSpare_;
    std::vector<std::weak_ptr<Component>> awakeSpare_;
    int buildDepth_ = 0;
    struct Watch {
        std::weak_ptr<Component> owner;
        // Shared, so that a pass boundary holds a watch (which may add watches) by a count, not a copy.
        std::shared_ptr<const std::function<void()>> watch;
    };
    static constexpr int kMaxStartRounds = 8;

    std::vector<DelayedCall> delayed_;
    std::vector<DelayedCall> dueSpare_;
    std::vector<GameObject*> doomedSpare_;
    std::vector<std::shared_ptr<GameObject>> goneSpare_;
    int removalDepth_ = 0;
    std::vector<std::shared_ptr<GameObject>> deferredGone_; // taken out by a nested removal
    std::vector<Watch> watches_;
    uint64_t delayedSeq_ = 0;
    uint64_t nextObjectId_ = 1;
    uint64_t nextBehaviourOrder_ = 1;
    bool anyDestroyed_ = false;
    std::vector<uint64_t> bodyChanges_;
    uint64_t bodyChangeRound_ = 1;

    std::map<std::string, std::function<void(World&)>, std::less<>> scenes_;
    std::string sceneName_;
    std::optional<std::string> pendingScene_;

    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::vector<std::pair<std::string, std::function<TemplateRef(std::string_view)>>> providers_;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    // One address per type asked for, and the subsystem that answered it.
    template <class T> static const void* TypeTag() {
        static constexpr char tag = 0;
        return &tag;
    }
    mutable std::vector<std::pair<const void*, void*>> subsystemIndex_;
    std::vector<bool> pauseEvents_;
    double fixedAccumulator_ = 0;
    bool betweenSteps_ = false;

    Time time_;
    Input input_;
    Screen screen_;
};

// Shorthands for game code, acting on World::Current().
inline World& world() {
    return World::Current();
}

} // namespace engine
