// Frame loop, lifecycle, handles, delayed calls, lookups, templates and scene switches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/CaseNames.h"

using namespace engine;

namespace {

// Drives the engine's world frame by frame and checks what ran, in which order, and what lookups,
// handles and transforms report afterwards. Recorder behaviours append their lifecycle calls to a
// shared trace, and their hooks let a case act from inside a chosen pass. The CoreTest fixture
// resets the process-wide world around its cases and points gTrace at its own vector, so traces do
// not mix between cases. The parameterised suites derive from that fixture and repeat one scenario
// over several frame rates or writers.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
    if (gTrace != nullptr) {
        gTrace->push_back(s);
    }
}

// Records its lifecycle calls into the trace, prefixed by its label.
class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    std::string label = "r";
    // Optional hooks, run after the matching call is traced. They receive the Recorder itself, so
    // a hook can act on it or clear itself to run once.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onFixed;
    std::function<void(Recorder&)> onStart;
    void Awake() override { Trace(label + ".Awake"); }
    void OnEnable() override { Trace(label + ".OnEnable"); }
    void Start() override {
        Trace(label + ".Start");
        if (onStart) {
            onStart(*this);
        }
    }
    void FixedUpdate() override {
        Trace(label + ".Fixed");
        if (onFixed) {
            onFixed(*this);
        }
    }
    void Update() override {
        Trace(label + ".Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnDisable() override { Trace(label + ".OnDisable"); }
    void OnDestroy() override { Trace(label + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { Trace(label + (p ? ".Pause" : ".Resume")); }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old world goes while gTrace is still null, so nothing it calls on its way out lands
        // in this case's trace.
        w = &World::Reset();
        gTrace = &trace;
        log::Clear();
    }
    void TearDown() override {
        // The world is reset before gTrace is cleared: OnDestroy of the remaining recorders still
        // traces, into a vector that lives as long as the fixture.
        World::Reset();
        gTrace = nullptr;
    }
    // Makes an object carrying one Recorder. The label is set inside Build, so lifecycle calls
    // that wait for the end of the build are traced under it and not under the default.
    Recorder* Make(const std::string& label, Transform* parent = nullptr) {
        Recorder* r = nullptr;
        w->Build([&] {
            GameObject* go = w->CreateObject(label, parent);
            r = go->AddComponent<Recorder>();
            r->label = label;
        });
        return r;
    }
    // Matches whole entries, so a case must give distinct labels to the recorders it wants to
    // count apart.
    int Count(const std::string& s) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), s));
    }
    // Borrowed from World::Reset; the fixture does not delete it.
    World* w = nullptr;
    std::vector<std::string> trace;
};

constexpr float kFrame60 = 1.0f / 60.0f;

// An object made during a frame starts at that frame's end, before the frame is drawn, and so does
// what its Start makes; both then take part from the next frame's physics on.
TEST_F(CoreTest, ObjectCreatedDuringAFrameStartsAtItsEndBeforeItIsDrawn) {
    Recorder* a = Make("a");
    a->onUpdate = [&](Recorder& self) {
        if (w->Find("b") == nullptr) {
            Recorder* b = Make("b");
            b->onStart = [&](Recorder&) { Make("c"); };
        }
        self.onUpdate = nullptr;
    };
    w->RunFrame(0.02f); // a starts, a updates and makes b; b starts and makes c; c starts
    EXPECT_EQ(Count("c.Start"), 1);
    // b was made during the update pass, yet it must not join that pass.
    EXPECT_EQ(Count("b.Update"), 0);
    trace.clear();
    w->RunFrame(0.02f);
    // 0.02 s holds one fixed step, so each recorder appears once per pass. A pass visits the
    // recorders in the order they were made, and the fixed pass finishes before the first update.
    std::vector<std::string> expected = {"a.Fixed", "b.Fixed", "c.Fixed", "a.Update", "b.Update", "c.Update"};
    EXPECT_EQ(trace, expected);
}

// A scene switched to at a frame's end has started, with what its starts made, when RunFrame
// returns: the front end draws it prepared. A switch asked for by one of those starts follows at once.
TEST_F(CoreTest, SceneSwitchedToIsStartedBeforeTheFrameIsDrawn) {
    w->RegisterScene("A", [](World& world) { world.CreateObject("inA"); });
    w->RegisterScene("B", [&](World&) {
        Recorder* b = Make("b");
        b->onStart = [&](Recorder&) { Make("madeByB"); };
    });
    w->RegisterScene("C", [&](World&) {
        Recorder* c = Make("c");
        c->onStart = [&](Recorder&) { w->LoadScene("B"); };
    });
    w->StartScene("A");
    w->RunFrame(kFrame60);
    // Only asks for the switch; it happens at the end of the following RunFrame, which also runs
    // b's Start and the Start of what b made.
    w->LoadScene("B");
    w->RunFrame(kFrame60);
    EXPECT_EQ(w->SceneName(), "B");
    EXPECT_EQ(Count("b.Start"), 1);
    EXPECT_EQ(Count("madeByB.Start"), 1);
    EXPECT_EQ(Count("b.Update"), 0) << "the first update comes in the next frame";
    trace.clear();
    // One RunFrame covers two switches here: C is built, c's Start asks for B, and B is built and
    // started before the call returns. The trace was cleared, so the single b.Start below belongs
    // to this second B.
    w->LoadScene("C");
    w->RunFrame(kFrame60);
    EXPECT_EQ(w->SceneName(), "B") << "C asked for B in its Start";
    EXPECT_EQ(Count("c.Start"), 1);
    EXPECT_EQ(Count("b.Start"), 1);
}

// A value written in any pass of a frame is seen by a pass watch before the next pass runs: after a
// later behaviour's Update, after a delayed call, after a fixed step.
enum class Writer { Update, Delayed, Fixed };

struct WriterCase {
    const char* name;
    Writer where;
};

class CorePassWatch : public CoreTest, public ::testing::WithParamInterface<WriterCase> {};

// The watcher answers a request only if its watch runs while mode is still 1. If another pass
// wrote 2 first, the request would be lost and answered would stay 0; if the request were seen
// twice, it would be 2.
TEST_P(CorePassWatch, SeesAWriteBeforeTheNextPassCanOverwriteIt) {
    const Writer where = GetParam().where;
    int mode = 0; // 1 = a request, 2 = what the other passes write while no request is pending
    int answered = 0;
    Recorder* watcher = Make("watcher");
    watcher->onStart = [&](Recorder& self) {
        // Registered from Start, so the watch is in place well before the request of frame 3.
        w->WatchPasses(self, [&] {
            if (mode == 1) {
                ++answered;
                mode = 0;
            }
        });
    };
    Recorder* other = Make("other");
    bool requested = false;
    // Writes the request once per case. In the fixed step case frame 3 has more than one step, and
    // its later steps come here again without raising a second request.
    auto request = [&] {
        if (!requested) {
            requested = true;
            mode = 1;
        }
    };
    other->onFixed = [&](Recorder&) {
        if (where == Writer::Fixed && w->time().frameCount == 3) {
            request();
        } else {
            // In the update case the request is written in frame 3 and the first step of frame 4
            // would overwrite it here, so the watch has to run between the two.
            mode = 2; // the old stage's physics writing its outcome on every step
        }
    };
    other->onUpdate = [&](Recorder& self) {
        if (w->time().frameCount != 3) {
            return;
        }
        if (where == Writer::Update) {
            request();
        } else if (where == Writer::Delayed) {
            // Both calls are due at once and run in the order they were asked for. The watch must
            // therefore run between two delayed calls, not just after all of them, or it would
            // find 2.
            self.Invoke("Request", 0.0f, request);
            self.Invoke("Overwrite", 0.0f, [&] { mode = 2; });
        }
    };
    // Runs on past frame 3, so that the overwriting steps and a possible second answer get their
    // chance.
    for (int i = 0; i < 6; ++i) {
        w->RunFrame(0.05f); // two or three fixed steps a frame
    }
    EXPECT_EQ(answered, 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, CorePassWatch,
                         ::testing::Values(WriterCase{"update", Writer::Update},
                                           WriterCase{"delayed call", Writer::Delayed},
                                           WriterCase{"fixed step", Writer::Fixed}),
                         test_support::CaseName());

TEST_F(CoreTest, HandlerWriteIsSeenByUpdateOfSameFrameBeforeNextStep) {
    // A value written during a frame's update is read by later updates of that frame before any
    // further fixed step runs: the order within a frame is fixed steps, then updates.
    int mode = 0;
    std::vector<std::string> seen;
    // The writer is made first so that its update comes before the reader's; the other way round
    // the reader would see the old value.
    Recorder* writer = Make("writer");
    Recorder* reader = Make("reader");
    writer->onUpdate = [&](Recorder&) { mode = 6; };
    reader->onUpdate = [&](Recorder&) { seen.push_back("update saw " + std::to_string(mode)); };
    reader->onFixed = [&](Recorder&) { seen.push_back("fixed saw " + std::to_string(mode)); };
    // One step and one update pass: the reader notes "fixed saw 0" and then "update saw 6".
    w->RunFrame(0.02f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "update saw 6");
    EXPECT_EQ(seen.front(), "fixed saw 0");
}

// Game time keeps pace with real time at any frame rate down to 3 frames a second: a frame holds as
// many 0.02 s steps as it lasts. A longer frame (a hitch) counts as 1/3 s.
struct StepCase {
    const char* name;
    float dt;
    int frames;
    // Counted time divided by the 0.02 s step. At 30 frames a second a frame holds 1.67 steps, so
    // the remainder must carry over for 30 frames to give 50.
    int expectedSteps;
    // Sum of the capped frame times: three hitches of 2 s count as 1/3 s each, which makes 1.0 s
    // and 50 steps.
    double expectedTime;
};

class CoreFixedSteps : public CoreTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CoreFixedSteps, KeepRealTimeUpToTheFrameCap) {
    const StepCase& c = GetParam();
    Make("s");
    for (int i = 0; i < c.frames; ++i) {
        w->RunFrame(c.dt);
    }
    // An exact count: the rounding error of summing 60 floats of 1/60 must not cost the last step
    // or add one.
    EXPECT_EQ(Count("s.Fixed"), c.expectedSteps);
    EXPECT_NEAR(w->time().time, c.expectedTime, 1e-5);
    EXPECT_LE(w->time().deltaTime, Time::kMaxDeltaTime);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, CoreFixedSteps,
    ::testing::Values(StepCase{"60 fps", 1.0f / 60.0f, 60, 50, 1.0},
                      StepCase{"30 fps", 1.0f / 30.0f, 30, 50, 1.0},
                      StepCase{"120 fps", 1.0f / 120.0f, 120, 50, 1.0},
                      StepCase{"24 fps", 1.0f / 24.0f, 24, 50, 1.0}, StepCase{"10 fps", 0.1f, 10, 50, 1.0},
                      StepCase{"4 fps", 0.25f, 4, 50, 1.0}, StepCase{"3 fps", 1.0f / 3.0f, 3, 50, 1.0},
                      StepCase{"a 2 s hitch", 2.0f, 3, 50, 1.0}, StepCase{"50 fps", 0.02f, 10, 10, 0.2}),
    test_support::CaseName());

// In a frame of several steps, a delay started in one step ends at the step where its time is up,
// not at the end of the frame, so what it starts moves on the same steps as at 60 frames a second.
class CoreLongFrame : public CoreTest, public ::testing::WithParamInterface<test_support::FrameRate> {};

TEST_P(CoreLongFrame, DelayedCallsFallDueBetweenTheSteps) {
    const float dt = GetParam().dt;
    int steps = 0;
    // Step count at the moment the call ran; -1 means it has not run yet.
    int ranAfterStep = -1;
    Recorder* r = Make("r");
    r->onFixed = [&](Recorder& self) {
        if (++steps == 1) {
            // The first step starts the delay. At 4 frames a second the first frame alone holds 12
            // steps, so a call held back to the end of the frame would record 12 instead of 6.
            self.Invoke("Later", 0.1f, [&] { ranAfterStep = steps; });
        }
    };
    // Stops as soon as the call has run; the limit of 40 frames keeps a call that never comes from
    // looping for ever.
    for (int i = 0; i < 40 && ranAfterStep < 0; ++i) {
        w->RunFrame(dt);
    }
    // Started in step 1 (which ends at 0.02 s), due at 0.12 s: after step 6, before step 7.
    EXPECT_EQ(ranAfterStep, 6);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CoreLongFrame,
                         ::testing::Values(test_support::FrameRate{"60 fps", kFrame60},
                                           test_support::FrameRate{"10 fps", 0.1f},
                                           test_support::FrameRate{"4 fps", 0.25f}),
                         test_support::CaseName());

TEST_F(CoreTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadNone) {
    // The three handles cover the ways an object can go: destroyed directly, as the child of a
    // destroyed object, and as a component on it.
    Recorder* victim = Make("victim");
    GameObject* child = w->CreateObject("child", &victim->transform());
    ObjectHandle h(&victim->gameObject());
    ObjectHandle hc(child);
    Handle<Recorder> hr(victim);
    Recorder* killer = Make("killer");
    bool sawDuringFrame = false;
    killer->onUpdate = [&](Recorder& self) {
        if (h) {
            w->Destroy(h.Get());
            // Evaluated right after Destroy, still inside the update: the object exists until the
            // frame ends, but lookups by name already skip it and its child.
            sawDuringFrame =
                static_cast<bool>(h) && w->Find("victim") == nullptr && w->Find("child") == nullptr;
        }
        self.onUpdate = nullptr;
    };
    w->RunFrame(kFrame60);
    EXPECT_TRUE(sawDuringFrame) << "handle valid until end of frame, find skips at once";
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(Count("victim.OnDestroy"), 1);
}

TEST_F(CoreTest, DelayedDestroyAndDelayedCallsRunInDueOrder) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    std::vector<std::string> calls;
    w->RunFrame(kFrame60);
    // Due after 0.5, 0.2 and 0.2 s. The two equal times must keep the order of asking, which gives
    // b.early, a.same, a.late.
    a->Invoke("late", 0.5f, [&] { calls.push_back("a.late"); });
    b->Invoke("early", 0.2f, [&] { calls.push_back("b.early"); });
    a->Invoke("same", 0.2f, [&] { calls.push_back("a.same"); });
    // 0.3 s lies after b's own call at 0.2 s, so that call still runs before b goes.
    w->Destroy(&b->gameObject(), 0.3f);
    // The handle can be taken after Destroy was asked for, because b lives until the delay is
    // over.
    ObjectHandle hb(&b->gameObject());
    for (int i = 0; i < 60; ++i) {
        w->RunFrame(kFrame60);
    }
    std::vector<std::string> expected = {"b.early", "a.same", "a.late"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(hb);
}

TEST_F(CoreTest, DelayedCallsAreCancelledWithTheirObject) {
    Recorder* a = Make("a");
    bool ran = false;
    w->RunFrame(kFrame60);
    a->Invoke("x", 0.1f, [&] { ran = true; });
    EXPECT_TRUE(a->IsInvoking("x"));
    w->Destroy(&a->gameObject());
    // 20 frames are 0.33 s, well past the 0.1 s delay, so a call that survived its object would
    // have run.
    for (int i = 0; i < 20; ++i) {
        w->RunFrame(kFrame60);
    }
    EXPECT_FALSE(ran);

    Recorder* b = Make("b");
    b->Invoke("y", 0.1f, [&] { ran = true; });
    // Cancels by name. ran is still false from the first half, so the same flag serves both
    // checks.
    b->CancelInvoke("y");
    for (int i = 0; i < 20; ++i) {
        w->RunFrame(kFrame60);
    }
    EXPECT_FALSE(ran);
}

TEST_F(CoreTest, FindByNameAndTagSkipInactiveAndDestroyed) {
    GameObject* a = w->CreateObject("thing");
    a->SetTag("Destination");
    GameObject* parent = w->CreateObject("parent");
    GameObject* b = w->CreateObject("thing", &parent->transform());
    b->SetTag("Destination");
    GameObject* c = w->CreateObject("other");
    c->SetTag("Destination");

    EXPECT_EQ(w->FindGameObjectsWithTag("Destination").size(), 3u);
    // b is not switched off itself; it is hidden through its parent.
    parent->SetActive(false);
    EXPECT_EQ(w->FindGameObjectsWithTag("Destination").size(), 2u) << "inactive parent hides the child";
    // No frame runs after this, so a still exists but is skipped at once. The other "thing" is
    // hidden by its parent, so the name finds nothing until the parent is switched on again.
    w->Destroy(a);
    EXPECT_EQ(w->Find("thing"), nullptr);
    EXPECT_EQ(w->FindGameObjectsWithTag("Destination").size(), 1u);
    parent->SetActive(true);
    EXPECT_EQ(w->Find("thing"), b);
}

TEST_F(CoreTest, AwakeWaitsForActivationAndStartRunsOnce) {
    GameObject* holder = w->CreateObject("holder");
    holder->SetActive(false);
    // The recorder is on itself but sits below an inactive holder, which is enough to hold back
    // Awake and Start.
    Recorder* r = Make("late", &holder->transform());
    EXPECT_EQ(Count("late.Awake"), 0);
    w->RunFrame(kFrame60);
    EXPECT_EQ(Count("late.Start"), 0);
    // Awake runs inside this call, without waiting for a frame, whereas Start waits for the next
    // RunFrame.
    holder->SetActive(true);
    EXPECT_EQ(Count("late.Awake"), 1);
    w->RunFrame(kFrame60);
    // Switching off and on adds one OnDisable and a second OnEnable, but must not bring a second
    // Start.
    holder->SetActive(false);
    holder->SetActive(true);
    w->RunFrame(kFrame60);
    EXPECT_EQ(Count("late.Start"), 1);
    EXPECT_EQ(Count("late.OnEnable"), 2);
    EXPECT_EQ(Count("late.OnDisable"), 1);
    (void)r;
}

TEST_F(CoreTest, TemplatesBuildFreshTreesAndAwakeAfterTheWholeBuild) {
    // Tells the failures apart: it stays -1 if Awake runs inside AddComponent, when out is still
    // null, and becomes 0 if Awake runs before the child is made. 1 is right.
    int seenChildAtAwake = -1;
    class Probe : public Behaviour {
        ENGINE_COMPONENT(Probe)
    public:
        int* out = nullptr;
        void Awake() override {
            if (out != nullptr) {
                *out = transform().ChildCount();
            }
        }
    };
    w->RegisterTemplate("Test/Thing", [&](World& world) {
        GameObject* root = world.CreateObject("Thing");
        root->AddComponent<Probe>()->out = &seenChildAtAwake;
        world.CreateObject("Part", &root->transform())->transform().SetLocalPosition({1, 2, 3});
        return root;
    });
    GameObject* a = w->Instantiate("Test/Thing");
    GameObject* b = w->Instantiate("Test/Thing");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(seenChildAtAwake, 1) << "Awake ran after the child was built";
    // An unknown template gives null, and the last log line must name the path that was asked for.
    EXPECT_EQ(w->Instantiate("Test/Missing"), nullptr);
    ASSERT_FALSE(log::Lines().empty());
    EXPECT_NE(log::Lines().back().text.find("Test/Missing"), std::string::npos);
}

TEST_F(CoreTest, InstantiatingALiveObjectDeepCopiesIt) {
    GameObject* stage = w->CreateObject("Stage");
    stage->transform().SetPosition({10, 0, 0});
    GameObject* jet = w->CreateObject("Water", &stage->transform());
    jet->transform().SetLocalPosition({1, 0, 0});
    jet->SetTag("Jet");
    // Switched off before the recorder is added, so the source's Awake does not run. Every
    // "jet.Awake" counted below can then only come from the copy.
    jet->SetActive(false);
    w->CreateObject("Drop", &jet->transform());
    Recorder* r = jet->AddComponent<Recorder>();
    r->label = "jet";

    GameObject* copy = w->Instantiate(*jet, &stage->transform());
    ASSERT_NE(copy, jet);
    EXPECT_EQ(copy->Name(), "Water");
    EXPECT_EQ(copy->Tag(), "Jet");
    EXPECT_FALSE(copy->ActiveSelf()) << "a copy of an inactive object starts inactive";
    ASSERT_EQ(copy->transform().ChildCount(), 1);
    EXPECT_EQ(copy->transform().GetChild(0)->gameObject().Name(), "Drop");
    // The copy has a component of its own and not a pointer to the source's.
    EXPECT_NE(copy->GetComponent<Recorder>(), r);
    EXPECT_EQ(Count("jet.Awake"), 0);
    copy->SetActive(true);
    // The source stays inactive, so this one Awake is the copy's, and its label shows that the
    // component's field was copied too.
    EXPECT_EQ(Count("jet.Awake"), 1);
    // The copy keeps its local position of 1 under the stage at 10, which puts it at 11.
    EXPECT_EQ(copy->transform().Position(), (Vec3{11, 0, 0}));
}

TEST_F(CoreTest, SceneSwitchKeepsSurvivorsAndRestartsSceneTime) {
    w->RegisterScene("A", [](World& world) { world.CreateObject("inA"); });
    w->RegisterScene("B", [](World& world) { world.CreateObject("inB"); });
    w->StartScene("A");
    GameObject* keeper = w->CreateObject("AdMob");
    // Marks the object to outlive the switch; below, the same pointer must still be found in scene
    // B.
    w->DontDestroyOnLoad(keeper);
    w->RunFrame(0.02f);
    w->RunFrame(0.02f);
    EXPECT_NEAR(w->time().timeSinceLevelLoad, 0.04, 1e-6);
    w->LoadScene("B");
    EXPECT_NE(w->Find("inA"), nullptr) << "the switch waits for the end of the frame";
    w->RunFrame(0.02f);
    EXPECT_EQ(w->SceneName(), "B");
    EXPECT_EQ(w->Find("inA"), nullptr);
    EXPECT_NE(w->Find("inB"), nullptr);
    EXPECT_EQ(w->Find("AdMob"), keeper);
    // Scene time starts again with the switch at the end of the frame, so the 0.02 s of that frame
    // do not count for B.
    EXPECT_NEAR(w->time().timeSinceLevelLoad, 0.0, 1e-9);
}

TEST_F(CoreTest, PauseAndResumeArriveAtStartOfNextFrame) {
    Make("p");
    w->RunFrame(kFrame60);
    trace.clear();
    w->SetPaused(true);
    // SetPaused itself calls nothing; the callback waits for the next frame.
    EXPECT_TRUE(trace.empty());
    w->RunFrame(kFrame60);
    ASSERT_FALSE(trace.empty());
    // Checks the first entry and not just its presence, because the pause must arrive before that
    // frame's other passes.
    EXPECT_EQ(trace.front(), "p.Pause");
    w->SetPaused(false);
    w->RunFrame(kFrame60);
    EXPECT_EQ(Count("p.Resume"), 1);
}

TEST_F(CoreTest, ReparentingKeepsOrDropsWorldPlacement) {
    GameObject* a = w->CreateObject("a");
    a->transform().SetPosition({5, 5, 0});
    a->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* b = w->CreateObject("b");
    b->transform().SetPosition({6, 5, 0});
    // Keeps the world position (6, 5). The offset from a is (1, 0); seen from a parent turned by
    // 90 degrees that is (0, -1), hence the local y of -1.
    b->transform().SetParent(&a->transform(), true);
    EXPECT_NEAR(b->transform().Position().x, 6, 1e-5);
    EXPECT_NEAR(b->transform().Position().y, 5, 1e-5);
    EXPECT_NEAR(b->transform().LocalPosition().y, -1, 1e-5);
    GameObject* c = w->CreateObject("c");
    c->transform().SetLocalPosition({1, 0, 0});
    // Keeps the local position (1, 0, 0) instead. The parent's turn maps it to an offset of (0, 1)
    // from (5, 5), hence the world y of 6.
    c->transform().SetParent(&a->transform(), false);
    EXPECT_EQ(c->transform().LocalPosition(), (Vec3{1, 0, 0}));
    EXPECT_NEAR(c->transform().Position().y, 6, 1e-5);
}

// World poses and activity are kept per object: every write to an ancestor (its placement, its
// activity, a new parent) must show in what a descendant read before reports now, the same to the
// bit as a hierarchy built fresh in that state.
TEST_F(CoreTest, KeptPosesAndActivityFollowEveryAncestorWrite) {
    struct Chain {
        GameObject *root, *mid, *leaf;
    };
    // Builds a chain in the same starting state on each call, with a turned middle and a scaled
    // leaf, so that a change of the root reaches position, angles and scale. The name prefix only
    // keeps the objects apart.
    auto chain = [&](const std::string& name) {
        Chain c{w->CreateObject(name + "Root"), nullptr, nullptr};
        c.mid = w->CreateObject(name + "Mid", &c.root->transform());
        c.leaf = w->CreateObject(name + "Leaf", &c.mid->transform());
        c.mid->transform().SetLocalPosition({1, 2, 0});
        c.mid->transform().SetLocalEulerAngles({0, 0, 30});
        c.leaf->transform().SetLocalPosition({0.5f, -1, 0.25f});
        c.leaf->transform().SetLocalScale({2, 2, 1});
        return c;
    };
    // Compares with EXPECT_EQ and no tolerance: a kept pose must equal a freshly computed one
    // exactly, not nearly.
    auto expectSame = [](const Chain& read, const Chain& fresh, const char* step) {
        const Transform& a = read.leaf->transform();
        const Transform& b = fresh.leaf->transform();
        EXPECT_EQ(a.Position(), b.Position()) << step;
        EXPECT_EQ(a.EulerAngles(), b.EulerAngles()) << step;
        EXPECT_EQ(a.LossyScale(), b.LossyScale()) << step;
        EXPECT_EQ(a.TransformPoint({1, 1, 1}), b.TransformPoint({1, 1, 1})) << step;
        EXPECT_EQ(read.leaf->ActiveInHierarchy(), fresh.leaf->ActiveInHierarchy()) << step;
    };
    Chain read = chain("read");
    (void)read.leaf->transform().Position(); // kept from here on
    using Write = std::function<void(const Chain&)>;
    // Applied one after the other, so the order matters. Middle is off when the leaf moves out to
    // the root, so the leaf becomes active by leaving it and inactive again by coming back.
    const std::vector<std::pair<const char*, Write>> writes = {
        {"root moved",
         [](const Chain& c) {
             c.root->transform().SetPosition({-3, 4, 1});
         }},
        {"root turned",
         [](const Chain& c) {
             c.root->transform().SetLocalEulerAngles({0, 0, 90});
         }},
        {"root scaled",
         [](const Chain& c) {
             c.root->transform().SetLocalScale({0.5f, 3, 1});
         }},
        {"mid moved",
         [](const Chain& c) {
             c.mid->transform().SetLocalPosition({7, 0, 0});
         }},
        {"mid off", [](const Chain& c) { c.mid->SetActive(false); }},
        {"leaf out", [](const Chain& c) { c.leaf->transform().SetParent(&c.root->transform(), false); }},
        {"leaf back", [](const Chain& c) { c.leaf->transform().SetParent(&c.mid->transform(), false); }},
        {"mid on", [](const Chain& c) { c.mid->SetActive(true); }},
        {"root off", [](const Chain& c) { c.root->SetActive(false); }},
        {"root on, mid kept",
         [](const Chain& c) {
             c.root->SetActive(true);
             // Cuts the middle loose from the root while keeping its world placement, so the leaf
             // must from then on follow the middle alone.
             c.mid->transform().SetParent(nullptr, true);
         }},
    };
    for (size_t i = 0; i < writes.size(); ++i) {
        // The read chain takes one write per round and is read after each, so it carries kept
        // values into the next write.
        writes[i].second(read);
        (void)read.leaf->transform().Position();
        Chain fresh = chain("fresh" + std::to_string(i));
        // The fresh chain replays the writes up to this one with no reads in between: round 2
        // replays writes 0, 1 and 2. Any difference then comes from a value the read chain kept
        // too long.
        for (size_t j = 0; j <= i; ++j) {
            writes[j].second(fresh);
        }
        expectSame(read, fresh, writes[i].first);
    }
    // A copy of a switched-off live object is off with everything below it, and so is its twin.
    read.mid->SetActive(false);
    // The root is active again by now, so the copy is off through its own copied flag, and its
    // child is off through the copy.
    GameObject* copy = w->Instantiate(*read.mid, &read.root->transform());
    EXPECT_FALSE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copy->transform().GetChild(0)->gameObject().ActiveInHierarchy());
    // Switches on the copy alone; read.mid stays off and must not hold the copied child back.
    copy->SetActive(true);
    EXPECT_TRUE(copy->transform().GetChild(0)->gameObject().ActiveInHierarchy());
}

TEST_F(CoreTest, EulerAnglesReadBackExactlyAsSet) {
    GameObject* stage = w->CreateObject("stage");
    GameObject* car = w->CreateObject("car", &stage->transform());
    // Compared exactly: angles worked back from a rotation could come out rounded, or as -90 for
    // 270. The stage is not turned, so the world angle equals the local one.
    for (float z : {0.0f, 90.0f, 180.0f, 270.0f, 45.5f}) {
        car->transform().SetLocalEulerAngles({0, 0, z});
        EXPECT_EQ(car->transform().EulerAngles().z, z);
        EXPECT_EQ(car->transform().LocalEulerAngles().z, z);
    }
}

TEST(MathTest, MoveTowardsAngleTakesTheShorterWay) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // 0 to 270 is shorter going down, so a step of 4 gives -4, which is not wrapped to 356. 350 to
    // 10 goes up through 360, giving 354. 88 to 90 has only 2 left and stops on the target. At 180
    // both ways are equal and the step goes up.
    for (const Case& c : {Case{0, 90, 4, 4}, Case{0, 270, 4, -4}, Case{350, 10, 4, 354}, Case{88, 90, 4, 90},
                          Case{0, 180, 4, 4}}) {
        EXPECT_FLOAT_EQ(MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target;
    }
}

} // namespace

namespace {
TEST_F(CoreTest, ComponentHeldPastItsObjectReadsDetachedAndIsNeverCalled) {
    GameObject* go = w->CreateObject("Effect");
    auto* r = go->AddComponent<Recorder>();
    r->label = "fx";
    // Shares ownership of the component, so its memory outlives the destroyed object and can still
    // be asked about its state.
    std::shared_ptr<Recorder> holder = r->SharedAs<Recorder>(); // as a captured pointer would keep it
    w->RunFrame(0.02f);
    w->Destroy(go);
    w->RunFrame(0.02f);
    // Drops the calls up to the destruction itself; whatever appears after this would be a call on
    // the detached component.
    trace.clear();
    w->RunFrame(0.02f);
    w->RunFrame(0.02f);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(holder->IsAttached());
    EXPECT_FALSE(holder->IsActiveAndEnabled());
}
} // namespace
