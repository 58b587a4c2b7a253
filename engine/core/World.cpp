// The frame loop, object ownership, scenes, templates and delayed calls.
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// A function-local static is made on first use, whatever the order of static initialisation. The
// slot stays empty until Current or Reset fills it.
std::unique_ptr<World>& CurrentSlot() {
    static std::unique_ptr<World> world;
    return world;
}
// Slack for times summed in floating point, so that a step or delayed call that rounding leaves a
// hair short still runs on time.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

World::World() = default;

World::~World() {
    // Objects go without callbacks here: Shutdown is the orderly way out.
    subsystemIndex_.clear();
    subsystems_.clear();
    objects_.clear();
}

World& World::Current() {
    auto& slot = CurrentSlot();
    if (!slot) {
        slot = std::make_unique<World>();
    }
    return *slot;
}

World& World::Reset() {
    auto& slot = CurrentSlot();
    if (slot) {
        // Runs while the slot still holds the old world, so callbacks that call World::Current()
        // reach that world and not a fresh one.
        slot->Shutdown();
    }
    slot.reset();
    slot = std::make_unique<World>();
    return *slot;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto object = pool::MakeShared<GameObject>(*this, std::move(name));
    object->id_ = nextObjectId_++;
    GameObject* raw = object.get();
    // The world takes ownership here; the raw pointer handed back owns nothing. Appending keeps
    // objects_ in creation order, which the lookups rely on.
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        raw->transform().SetParent(parent, false);
    }
    return raw;
}

void World::MarkDestroyed(GameObject& object) {
    object.destroyed_ = true;
    // Marking only sets flags and notes the change for the physics. The whole subtree is marked,
    // and RemoveDestroyed later does the callbacks and the freeing.
    NotePhysicsOf(object);
    for (Transform* c : object.transform().Children()) {
        MarkDestroyed(c->gameObject());
    }
    anyDestroyed_ = true;
}

void World::Destroy(GameObject* object, float delay) {
    if (object == nullptr || object->IsDestroyed()) {
        return;
    }
    if (delay <= 0.0f) {
        MarkDestroyed(*object);
        return;
    }
    // The entry is marked as not owned, which tells RunDelayedCalls to destroy the target instead
    // of calling a function. It keeps a handle, so an object that went earlier reads as none and
    // Destroy ignores it.
    DelayedCall call{ScheduleBase() + delay, delayedSeq_++, {}, false, "Destroy", {}, ObjectHandle(object)};
    delayed_.push_back(std::move(call));
}

void World::DestroyImmediate(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // Remove just this subtree now; objects destroyed earlier in the frame still go at its end.
    std::vector<GameObject*> earlier;
    for (auto& o : objects_) {
        if (o->destroyed_) {
            earlier.push_back(o.get());
            o->destroyed_ = false;
        }
    }
    MarkDestroyed(*object);
    RemoveDestroyed();
    for (GameObject* o : earlier) {
        o->destroyed_ = true;
        NotePhysicsOf(*o);
        anyDestroyed_ = true;
    }
}

// Walks the objects in creation order, so with duplicate names the oldest active one wins.
GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_) {
        if (!o->destroyed_ && o->Name() == name && o->ActiveInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) {
        if (!o->destroyed_ && o->Tag() == tag && o->ActiveInHierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_) {
        if (!o->destroyed_ && o->Tag() == tag && o->ActiveInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) {
        if (!o->destroyed_) {
            out.push_back(o.get());
        }
    }
    return out;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) {
        // The flag goes on the root because SwitchScene reads it there. Marking a child therefore
        // keeps its whole tree.
        object->transform().Root().gameObject().persistent_ = true;
    }
}

// ---------------------------------------------------------------- behaviours

void World::OnComponentAttached(GameObject& object, Component& component) {
    Behaviour* b = component.AsBehaviour();
    if (b == nullptr) {
        return;
    }
    // The three lists below are parallel: index i must name the same behaviour in each, so they
    // grow together here and close up together in RemoveDestroyed.
    b->creationOrder_ = nextBehaviourOrder_++;
    behaviours_.push_back(b->weak_from_this());
    behaviourRaw_.push_back(b);
    // Zero means that no hook is known to be unused, so the first steps do call the behaviour. Its
    // real flags are copied in after such a call.
    behaviourHooksUnused_.push_back(0);
    // During a build the wake-up waits for FlushAwake, when the tree is complete. Outside one, a
    // behaviour on an inactive object is left alone until OnActivationChanged reaches it.
    if (buildDepth_ > 0) {
        awakeQueue_.push_back(b->weak_from_this());
    } else if (object.ActiveInHierarchy()) {
        Wake(*b);
    }
}

// Brings a behaviour as far as its state allows: Awake once in its life, then OnEnable once per
// enabled period. It can be called again at any time, since the flags make repeated calls do
// nothing.
void World::Wake(Behaviour& b) {
    if (b.gameObject().IsDestroyed()) {
        return;
    }
    if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
    }
    // Checked after Awake, because Awake itself may disable the behaviour, switch its object off
    // or destroy it.
    if (b.enabled_ && !b.enabledCalled_ && b.gameObject().ActiveInHierarchy() &&
        !b.gameObject().IsDestroyed()) {
        // Set before the callback, so that a nested Wake from inside OnEnable does not call it a
        // second time.
        b.enabledCalled_ = true;
        b.OnEnable();
        QueueStart(b);
    }
}

void World::QueueStart(Behaviour& b) {
    // startQueued_ keeps a behaviour to one entry in the queue. RunStarts clears it, so one that
    // was disabled before its Start is queued again when it is next enabled.
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(b.weak_from_this());
    }
}

void World::FlushAwake() {
    // The queue is moved to a local first: an Awake may run a build of its own, whose flush then
    // fills and empties awakeQueue_ without disturbing this loop.
    std::vector<std::weak_ptr<Component>> queue = std::move(awakeQueue_);
    awakeQueue_ = std::move(awakeSpare_);
    awakeQueue_.clear();
    for (auto& w : queue) {
        if (auto c = w.lock()) {
            auto* b = static_cast<Behaviour*>(c.get());
            // A behaviour removed during the build is skipped for good, while one on an inactive
            // object is woken later by OnActivationChanged.
            if (b->IsAttached() && b->gameObject().ActiveInHierarchy()) {
                Wake(*b);
            }
        }
    }
    queue.clear();
    awakeSpare_ = std::move(queue);
}

void World::OnActivationChanged(GameObject& root) {
    if (root.transform().Children().empty() && !root.EverHadRole(Component::Role::Behaviour)) {
        return; // nothing to wake or switch off (a stage build switches thousands of such parts)
    }
    bool inBuild = buildDepth_ > 0;
    root.VisitTree([&](const GameObject& go) {
        bool active = go.ActiveInHierarchy();
        for (auto& c : go.Components()) {
            Behaviour* b = c->AsBehaviour();
            if (b == nullptr) {
                continue;
            }
            if (active) {
                if (!b->awoken_ && inBuild) {
                    continue; // woken when the build finishes
                }
                Wake(*b);
            } else if (b->enabledCalled_) {
                // Cleared before the callback, so that a change of state made inside OnDisable
                // does not trigger it again.
                b->enabledCalled_ = false;
                b->OnDisable();
            }
        }
        return true;
    });
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    // Under an inactive object the new setting has no effect yet; Wake reads enabled_ when the
    // object is switched on. In a build, a behaviour not yet awoken is left to FlushAwake in the
    // same way.
    if (!b.gameObject().ActiveInHierarchy() || (!b.awoken_ && buildDepth_ > 0)) {
        return;
    }
    if (b.enabled_) {
        Wake(b);
    } else if (b.enabledCalled_) {
        b.enabledCalled_ = false;
        b.OnDisable();
    }
}

// ---------------------------------------------------------------- templates

void World::RegisterTemplate(std::string path, std::function<GameObject*(World&)> build) {
    // The path is copied into the template here and moved into the key only afterwards.
    // Registering a path again replaces the entry, while a TemplateRef already held keeps the
    // earlier template alive.
    auto t = std::make_shared<ObjectTemplate>(ObjectTemplate{path, std::move(build)});
    templates_[std::move(path)] = std::move(t);
}

void World::RegisterTemplateProvider(std::string prefix,
                                     std::function<TemplateRef(std::string_view)> provider) {
    providers_.emplace_back(std::move(prefix), std::move(provider));
}

// Registered templates come first, then the providers in the order they were added. The first
// provider with an answer wins and the answer is stored, while a null is not stored, so the
// providers are asked again next time.
TemplateRef World::FindTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        return it->second;
    }
    for (auto& [prefix, provider] : providers_) {
        if (path.starts_with(prefix)) {
            if (TemplateRef t = provider(path)) {
                templates_[std::string(path)] = t;
                return t;
            }
        }
    }
    return nullptr;
}

void World::Build(const std::function<void()>& build) {
    ++buildDepth_;
    build();
    // Nested builds only lower the count. The outermost one wakes everything, so an Awake never
    // runs while an enclosing build is still adding parts.
    if (--buildDepth_ == 0) {
        FlushAwake();
    }
}

GameObject* World::Instantiate(const TemplateRef& tmpl, Transform* parent) {
    if (!tmpl) {
        return nullptr;
    }
    GameObject* root = nullptr;
    Build([&] {
        root = tmpl->build(*this);
        if (root != nullptr && parent != nullptr) {
            // Parenting happens inside the build, so each Awake already sees the final parent.
            root->transform().SetParent(parent, false);
        }
    });
    return root;
}

GameObject* World::Instantiate(std::string_view path, Transform* parent) {
    TemplateRef t = FindTemplate(path);
    if (!t) {
        log::Error("no object template at \"" + std::string(path) + "\"");
        return nullptr;
    }
    return Instantiate(t, parent);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = nullptr;
    Build([&] {
        // Cloned at the top level first and placed afterwards. An original without a parent needs
        // no further placing, since CloneTree has copied its local values.
        root = CloneTree(original, nullptr);
        if (parent != nullptr) {
            root->transform().SetParent(parent, false);
        } else if (Transform* p = original.transform().Parent()) {
            // A copy of a live object appears at the original's world placement, at the top level.
            root->transform().SetPosition(original.transform().Position());
            root->transform().SetEulerAngles(original.transform().EulerAngles());
            // Without a parent the local scale is the scale in the world, so the original's
            // combined scale is written as the local one.
            root->transform().SetLocalScale(original.transform().LossyScale());
            (void)p;
        }
    });
    return root;
}

// Copies one object and recurses into its children, skipping destroyed ones. It must run inside
// Build, or components would wake before the rest of the tree exists. The persistent_ flag is not
// copied, so a copy does not outlast a scene switch on its own account.
GameObject* World::CloneTree(const GameObject& original, Transform* parent) {
    GameObject* copy = CreateObject(original.Name(), parent);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->RefreshActiveInHierarchy();
    const Transform& src = original.transform();
    copy->transform().localPosition_ = src.localPosition_;
    copy->transform().localEuler_ = src.localEuler_;
    copy->transform().localScale_ = src.localScale_;
    // One Touch covers the three fields, which were written directly.
    copy->transform().Touch();
    for (auto& c : original.Components()) {
        copy->Attach(c->Clone());
    }
    for (Transform* child : src.Children()) {
        if (!child->gameObject().IsDestroyed()) {
            CloneTree(child->gameObject(), &copy->transform());
        }
    }
    return copy;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, std::function<void(World&)> build) {
    scenes_[std::move(name)] = std::move(build);
}

void World::StartScene(std::string_view name) {
    SwitchScene(std::string(name));
}

void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        log::Error("no scene named \"" + std::string(name) + "\"");
        return;
    }
    // A second request before the switch replaces the first. The name was checked above, so a
    // wrong one leaves the running scene in place.
    pendingScene_ = std::string(name);
}

void World::SwitchScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log::Error("no scene named \"" + name + "\"");
        return;
    }
    for (auto& o : objects_) {
        if (!o->transform().Root().gameObject().persistent_) {
            // Flags are set object by object, without recursion, because the loop visits every
            // object and tests the root of each.
            o->destroyed_ = true;
            NotePhysicsOf(*o);
            anyDestroyed_ = true;
        }
    }
    // The old objects go before the name changes and the build starts, so their OnDestroy still
    // sees the old scene's name and the new build does not find them.
    RemoveDestroyed();
    sceneName_ = name;
    time_.timeSinceLevelLoad = 0;
    // A copy, because the build may register a scene under the same name, which would replace the
    // function while it runs.
    auto build = it->second;
    Build([&] { build(*this); });
    for (auto& s : subsystems_) {
        s->OnSceneLoaded();
    }
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleCall(Behaviour* owner, std::string name, float delay, std::function<void()> call) {
    // A negative delay counts as zero. The owner must not be null, and it is held weakly, so a
    // pending call does not keep it alive.
    DelayedCall c{ScheduleBase() + std::max(0.0f, delay),
                  delayedSeq_++,
                  owner->weak_from_this(),
                  true,
                  std::move(name),
                  std::move(call),
                  {}};
    delayed_.push_back(std::move(c));
}

double World::ScheduleBase() const {
    // Inside the fixed steps "now" is the current step's time: a long frame holds many steps, and a
    // delay started in its first step counts from there, not from the frame's end.
    if (time_.inFixedStep) {
        // fixedTime moves on only after a step, so the step's own time is one step ahead of it.
        // With fixedTime at 1.00, a delay of 0.5 s falls due at 1.52.
        return time_.fixedTime + Time::kFixedDeltaTime;
    }
    // Between steps fixedTime has already moved on and is the present moment, whereas time_.time
    // already stands at the frame's end.
    return betweenSteps_ ? time_.fixedTime : time_.time;
}

void World::CancelCalls(const Behaviour* owner, std::string_view name) {
    std::erase_if(delayed_, [&](const DelayedCall& c) {
        // Delayed destructions are not owned, so cancelling by owner leaves them in place.
        return c.owned && c.owner.lock().get() == owner && (name.empty() || c.name == name);
    });
}

bool World::HasCall(const Behaviour* owner, std::string_view name) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& c) {
        return c.owned && c.owner.lock().get() == owner && (name.empty() || c.name == name);
    });
}

// Moves the due entries to a local list before running any. A call scheduled by one of them, even
// with no delay, lands in delayed_ and waits for the next run.
void World::RunDelayedCalls(double until) {
    double now = until + kTimeEpsilon;
    std::vector<DelayedCall> due = std::move(dueSpare_);
    due.clear();
    // The calls that fell due move out; the rest close up in their order.
    size_t kept = 0;
    for (size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].due <= now) {
            due.push_back(std::move(delayed_[i]));
        } else {
            if (kept != i) {
                delayed_[kept] = std::move(delayed_[i]);
            }
            ++kept;
        }
    }
    delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(kept), delayed_.end());
    // delayed_ is in scheduling order, not in order of due time. The sequence number settles ties,
    // since std::sort does not keep equal entries in order.
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& c : due) {
        if (!c.owned) {
            // This only marks the target; the removal comes with the end of the frame.
            Destroy(c.destroyTarget.Get());
            continue;
        }
        auto owner = c.owner.lock();
        // The lock keeps the owner alive through its own call. Being disabled or inactive does not
        // stop a call; only leaving its object or the object's destruction does.
        if (owner && owner->IsAttached() && !owner->gameObject().IsDestroyed()) {
            c.call();
            RunWatches();
        }
    }
    due.clear();
    dueSpare_ = std::move(due);
}

// ---------------------------------------------------------------- frame loop

void World::SetPaused(bool paused) {
    // Events are kept in order instead of as one state, so a pause and a resume between two frames
    // are both delivered.
    pauseEvents_.push_back(paused);
}

void World::RunStarts() {
    // Behaviours enabled by these starts go to the fresh queue, which EndOfFrame works off in
    // further rounds.
    std::vector<std::weak_ptr<Component>> queue = std::move(startQueue_);
    startQueue_ = std::move(startSpare_);
    startQueue_.clear();
    for (auto& w : queue) {
        auto c = w.lock();
        if (!c) {
            continue;
        }
        auto* b = static_cast<Behaviour*>(c.get());
        // Cleared even when the behaviour is skipped below, so that it can be queued again once it
        // is enabled.
        b->startQueued_ = false;
        if (!b->started_ && b->IsActiveAndEnabled() && !b->gameObject().IsDestroyed()) {
            b->started_ = true;
            b->Start();
        }
    }
    queue.clear();
    startSpare_ = std::move(queue);
}

// Runs whole steps out of the time saved up and carries the rest over. At 60 frames a second the
// first frame holds about 0.0167 s and runs no step; the second reaches 0.0333 s, runs one and
// carries about 0.0133 s.
void World::RunFixedSteps(float dt) {
    fixedAccumulator_ += dt;
    int steps = 0;
    while (fixedAccumulator_ + kTimeEpsilon >= Time::kFixedDeltaTime && steps < Time::kMaxStepsPerFrame) {
        time_.inFixedStep = true;
        // Walks by index and rereads the size, since a hook may append behaviours and reallocate
        // the list. New ones are passed over because they have not started.
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            if ((behaviourHooksUnused_[i] & Behaviour::kNoFixedUpdate) != 0) {
                continue;
            }
            Behaviour* b = LiveBehaviour(i);
            if (b != nullptr && b->started_ && b->IsActiveAndEnabled() && !b->gameObject().IsDestroyed()) {
                const std::shared_ptr<Component> hold = behaviours_[i].lock(); // the hook may remove it
                b->FixedUpdate();
                behaviourHooksUnused_[i] = b->hooksUnused_;
            }
        }
        // Subsystems step after every FixedUpdate, so they work with what the behaviours set in
        // this same step.
        for (size_t i = 0; i < subsystems_.size(); ++i) {
            subsystems_[i]->FixedStep(Time::kFixedDeltaTime);
        }
        time_.inFixedStep = false;
        time_.fixedTime += Time::kFixedDeltaTime;
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        ++steps;
        RunWatches();
        // Repeats the loop's own condition, so it holds only when another step follows. After the
        // last step the due calls are left to RunFrame, which runs them after the updates.
        if (fixedAccumulator_ + kTimeEpsilon >= Time::kFixedDeltaTime && steps < Time::kMaxStepsPerFrame) {
            // More steps follow in this frame: what fell due by this step's time happens before the
            // next one (a stop of 2 s ends after 2 s of driving time, not at the frame's end).
            betweenSteps_ = true;
            RunDelayedCalls(time_.fixedTime);
            betweenSteps_ = false;
        }
    }
    if (fixedAccumulator_ >= Time::kFixedDeltaTime) {
        // Reached only when the step limit leaves whole steps over. Those are dropped and the
        // fraction is kept: 0.05 s becomes about 0.01 s.
        fixedAccumulator_ = std::fmod(fixedAccumulator_, static_cast<double>(Time::kFixedDeltaTime));
    }
}

void World::RunUpdates() {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        if ((behaviourHooksUnused_[i] & Behaviour::kNoUpdate) != 0) {
            continue;
        }
        Behaviour* b = LiveBehaviour(i);
        if (b != nullptr && b->started_ && b->IsActiveAndEnabled() && !b->gameObject().IsDestroyed()) {
            const std::shared_ptr<Component> hold = behaviours_[i].lock(); // the hook may remove it
            b->Update();
            behaviourHooksUnused_[i] = b->hooksUnused_;
        }
    }
}

void World::RunFrame(float dt) {
    // A negative dt counts as zero and a frame of 1 s as 1/3 s. The clocks and the fixed steps
    // below use this capped value, not dt.
    time_.deltaTime = std::clamp(dt, 0.0f, Time::kMaxDeltaTime);
    time_.time += time_.deltaTime;
    time_.timeSinceLevelLoad += time_.deltaTime;
    ++time_.frameCount;

    for (size_t i = 0; i < subsystems_.size(); ++i) {
        subsystems_[i]->BeginFrame();
    }
    // 1. pause / resume
    auto pauses = std::move(pauseEvents_);
    // A moved-from vector has no promised contents, so it is emptied explicitly. A pause queued by
    // a callback below waits for the next frame.
    pauseEvents_.clear();
    for (bool paused : pauses) {
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            if (auto c = behaviours_[i].lock()) {
                auto* b = static_cast<Behaviour*>(c.get());
                // Tests awoken_ and not started_, so unlike the updates this also reaches
                // behaviours that still wait for their Start.
                if (b->awoken_ && b->IsActiveAndEnabled() && !b->gameObject().IsDestroyed()) {
                    b->OnApplicationPause(paused);
                }
            }
        }
    }
    // 2. starts (of objects made between frames; those made in a frame started at its end)
    RunWatches();
    RunStarts();
    RunWatches();
    // 3. fixed steps
    RunFixedSteps(time_.deltaTime);
    // 4. input, then UI events
    input_.BeginFrame();
    for (size_t i = 0; i < subsystems_.size(); ++i) {
        subsystems_[i]->DispatchInput();
    }
    RunWatches();
    // 5. updates
    RunUpdates();
    RunWatches();
    // 6. delayed calls and destructions
    RunDelayedCalls(time_.time);
    // 7. end of frame
    EndOfFrame();
}

void World::EndOfFrame() {
    RemoveDestroyed();
    // The frame is drawn after this: whatever was made or enabled in it, a new scene included,
    // starts first, and so does what those starts make, so that no drawn frame shows an object
    // before its Start. A switch asked for by a start happens here too. The rounds are bounded so
    // that a Start that always makes another object cannot hold the frame forever; what is left
    // starts at the beginning of the next frame.
    for (int round = 0; round < kMaxStartRounds; ++round) {
        // The switch comes before the starts of the round, so behaviours of the scene being left
        // do not start just to be removed.
        if (pendingScene_) {
            std::string next = std::move(*pendingScene_);
            // Cleared before the switch, so that a scene requested by the new scene's own build is
            // kept and not wiped.
            pendingScene_.reset();
            SwitchScene(next);
        }
        if (startQueue_.empty()) {
            break;
        }
        RunStarts();
        RunWatches();
        RemoveDestroyed();
    }
}

void World::WatchPasses(Behaviour& owner, std::function<void()> watch) {
    watches_.push_back(
        {owner.weak_from_this(), std::make_shared<const std::function<void()>>(std::move(watch))});
}

void World::RunWatches() {
    if (watches_.empty()) {
        return;
    }
    // Expired watches are dropped before the loop, not in it, so the indexes stay put while
    // watches run. One added by a watch is reached in the same pass.
    std::erase_if(watches_, [](const Watch& w) { return w.owner.expired(); });
    for (size_t i = 0; i < watches_.size(); ++i) {
        auto owner = watches_[i].owner.lock();
        auto* b = static_cast<Behaviour*>(owner.get());
        if (b != nullptr && b->IsAttached() && b->started_ && b->IsActiveAndEnabled() &&
            !b->gameObject().IsDestroyed()) {
            std::shared_ptr<const std::function<void()>> watch = watches_[i].watch; // it may add watches
            (*watch)();
        }
    }
}

void World::RemoveDestroyed() {
    // A removal inside a round's callbacks (an OnDestroy that destroys at once) may take out objects
    // the outer round still names: what it takes out lives on until the outermost removal ends.
    ++removalDepth_;
    while (anyDestroyed_) {
        // Cleared before the callbacks, so that an object destroyed by one of them sets it again
        // and gets a round of its own.
        anyDestroyed_ = false;
        behavioursExpired_ = true;
        // The objects stay owned by objects_ (and so alive) until the last step of the round takes
        // them out.
        std::vector<GameObject*> doomed = std::move(doomedSpare_);
        doomed.clear();
        for (auto& o : objects_) {
            if (o->destroyed_) {
                doomed.push_back(o.get());
            }
        }
        // Callbacks first, while every doomed object is still linked and alive.
        for (auto& o : doomed) {
            if (!o->EverHadRole(Component::Role::Behaviour)) {
                continue;
            }
            for (auto& c : o->Components()) {
                if (Behaviour* b = c->AsBehaviour()) {
                    if (b->enabledCalled_) {
                        // OnDisable precedes OnDestroy and is called only if OnEnable was. A
                        // behaviour that never woke gets neither.
                        b->enabledCalled_ = false;
                        b->OnDisable();
                    }
                    if (b->awoken_) {
                        b->OnDestroy();
                    }
                }
            }
        }
        // Subsystems hear of the removals only after all callbacks of the round, while the
        // components are still attached.
        for (auto& o : doomed) {
            for (auto& s : subsystems_) {
                s->OnObjectRemoved(*o);
            }
        }
        for (auto& o : doomed) {
            Transform& t = o->transform();
            // A parent that stays must drop its pointer to the child; a parent that is itself
            // marked destroyed keeps the link.
            if (t.parent_ != nullptr && !t.parent_->gameObject().destroyed_) {
                auto& siblings = t.parent_->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            }
            for (auto& c : o->Components()) {
                c->OnDetached();
            }
        }
        // Only this round's objects: one destroyed by a callback above has had no callbacks and is
        // still linked to its parent, so it goes in the next round.
        for (GameObject* o : doomed) {
            o->removing_ = true;
        }
        // Taken out in their order, and destroyed in it once the list has closed up.
        std::vector<std::shared_ptr<GameObject>> gone = std::move(goneSpare_);
        gone.clear();
        gone.reserve(doomed.size());
        doomed.clear();
        size_t keptObjects = 0;
        for (size_t i = 0; i < objects_.size(); ++i) {
            if (objects_[i]->removing_) {
                gone.push_back(std::move(objects_[i]));
            } else {
                // The survivors close up without changing places, which preserves creation order.
                // The test avoids moving an element onto itself.
                if (keptObjects != i) {
                    objects_[keptObjects] = std::move(objects_[i]);
                }
                ++keptObjects;
            }
        }
        objects_.resize(keptObjects);
        std::erase_if(delayed_, [](const DelayedCall& c) { return c.owned && c.owner.expired(); });
        if (removalDepth_ > 1) {
            // A nested removal hands its objects to the outermost one, which frees them once its
            // own loops no longer name them.
            std::move(gone.begin(), gone.end(), std::back_inserter(deferredGone_));
        }
        gone.clear();
        goneSpare_ = std::move(gone);
        doomedSpare_ = std::move(doomed);
    }
    if (--removalDepth_ == 0) {
        deferredGone_.clear();
    }
    if (!behavioursExpired_) {
        return; // nothing went since the list was last closed up
    }
    behavioursExpired_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        if (behaviours_[i].expired()) {
            continue;
        }
        // All three lists shift together, or LiveBehaviour would pair one entry's expiry with
        // another entry's pointer.
        if (kept != i) {
            behaviours_[kept] = std::move(behaviours_[i]);
            behaviourRaw_[kept] = behaviourRaw_[i];
            behaviourHooksUnused_[kept] = behaviourHooksUnused_[i];
        }
        ++kept;
    }
    behaviours_.resize(kept);
    behaviourRaw_.resize(kept);
    behaviourHooksUnused_.resize(kept);
}

void World::Shutdown() {
    for (auto& o : objects_) {
        // Persistent objects are included here, unlike in a scene switch.
        o->destroyed_ = true;
        NotePhysicsOf(*o);
        anyDestroyed_ = true;
    }
    RemoveDestroyed();
    // Emptied after the removal, because OnDestroy callbacks may still schedule calls or ask for a
    // scene. Registered scenes, templates and subsystems stay.
    delayed_.clear();
    watches_.clear();
    startQueue_.clear();
    awakeQueue_.clear();
    pendingScene_.reset();
    sceneName_.clear();
}

} // namespace engine
