/*
 * Checks which lifecycle steps components get, and in what order, when scenes load, objects are
 * added, switched on or off or destroyed, and frames run. Most tests change some objects, call
 * runtime.Step for one frame and compare the journal with the expected list. Noting and Hooked
 * write through static pointers that a test must set before such a component runs and clear at its
 * end, because the journal dies with the fixture. The last test builds a runtime of its own so
 * that it can watch it being torn down.
 */
#include <functional>

#include "EngineTestUtil.h"
#include "platform/engine/Lookup.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine;
using EngineTest::Probe;

namespace {

class LifecycleTest : public EngineTest::EngineFixture {};

// Starts a routine that counts frames until it is ended.
class Counter : public Component {
public:
    int frames = 0;
    bool ended = false;
    RoutineHandle handle;
    // Never returns by itself. The routine ends only when its coroutine frame is destroyed, and
    // the local mark's destructor then sets ended, which lets a test see that moment.
    Routine Count() {
        struct Mark {
            bool* flag;
            ~Mark() { *flag = true; }
        } mark{&ended};
        for (;;) {
            // Waits before counting, so starting the routine adds nothing and each resume adds
            // one.
            co_await WaitFrame{};
            ++frames;
        }
    }
};

TEST_F(LifecycleTest, SceneLoadBuildsAllThenCreatesThenRunsFirstFramesBeforeAnyFrame) {
    WriteScene("Order", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}],
         "children": [{"name": "A1", "components": [{"type": "Probe"}]}]},
        {"name": "B", "components": [{"type": "Probe", "enabled": false}]},
        {"name": "C", "active": false, "components": [{"type": "Probe"}]}
    ]})");
    ASSERT_NE(runtime.scenes().LoadScene("Order"), nullptr);
    // B's component is disabled, so it is created but not enabled; C is inactive, so its component
    // gets no step at all. A parent comes before its child.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Create", "A.Enable", "A1.Create", "A1.Enable",
                                                "B.Create"}));
    runtime.Step();
    // Each phase runs over all components before the next begins: every FirstFrame, then every
    // Frame, then every AfterFrame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.FirstFrame", "A1.FirstFrame", "A.Frame",
                                                "A1.Frame", "A.AfterFrame", "A1.AfterFrame"}));
}

TEST_F(LifecycleTest, ExecutionOrderSortsCreationAndFrames) {
    struct Early : Probe {};
    // A lower number runs earlier. The plain Probe is registered without one and comes after -100.
    runtime.types().Register<Early, Probe>("Early", -100);
    WriteScene("Exec", R"({"objects": [
        {"name": "Late", "components": [{"type": "Probe"}]},
        {"name": "First", "components": [{"type": "Early"}]}
    ]})");
    runtime.scenes().LoadScene("Exec");
    // "Late" stands first in the scene file but is created second. Create and Enable come as a
    // pair for each component, not as two passes.
    EXPECT_EQ(Take(), (std::vector<std::string>{"First.Create", "First.Enable", "Late.Create",
                                                "Late.Enable"}));
    runtime.Step();
    auto steps = Take();
    // Guards the two indexed reads below.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], "First.FirstFrame");
    EXPECT_EQ(steps[1], "Late.FirstFrame");
}

// Notes its per-frame steps; has none of its own.
struct Noting : Component {
    // Must be set before a step runs; Note does not check for null.
    static inline std::vector<std::string>* log = nullptr;
    void Note(const char* step) { log->push_back(objectName() + "." + step); }
};
// This type and those after it differ in which step they override, with what access, and whether
// the override is inherited. The engine has to find it in each case.
struct FrameOnly : Noting {
    void OnFrame() override { Note("Frame"); }
};
struct AfterOnly : Noting {
protected:
    void OnAfterFrame() override { Note("AfterFrame"); }
};
struct InheritsAfter : AfterOnly {};
struct LateAfter : AfterOnly {};
class EarlyBoth : public Noting {
private:
    void OnFrame() override { Note("Frame"); }
    void OnAfterFrame() override { Note("AfterFrame"); }
};
// Overrides nothing, so the objects that carry only this must not show up in the journal.
struct Silent : Component {};

TEST_F(LifecycleTest, PerFrameStepsReachEveryTypeThatHasThemInExecutionOrder) {
    // Overrides public, protected, private and in a base; types registered or not, added
    // by type or as instances.
    Noting::log = &journal;
    // Orders 50 and -50 lie on either side of the types that are not registered, which run between
    // them.
    runtime.types().Register<LateAfter>("LateAfter", 50);
    runtime.types().Register<EarlyBoth>("EarlyBoth", -50);
    EmptyScene();
    SceneObject::Create("A")->AddComponent<LateAfter>();
    SceneObject* b = SceneObject::Create("B");
    b->AddComponent<Silent>();
    b->AddComponent<FrameOnly>();
    SceneObject* c = SceneObject::Create("C");
    c->AddComponent<InheritsAfter>();
    SceneObject* d = SceneObject::Create("D");
    d->AddComponentInstance(std::make_shared<EarlyBoth>());
    SceneObject::Create("E")->AddComponentInstance(std::make_shared<AfterOnly>());
    SceneObject::Create("F")->AddComponent<Silent>();
    runtime.Step();
    // D runs first with -50 although it was made fourth, and A last with 50 although it was made
    // first. B, C and E have no order of their own and keep the order in which they were made.
    EXPECT_EQ(Take(), (std::vector<std::string>{"D.Frame", "B.Frame", "D.AfterFrame",
                                                "C.AfterFrame", "E.AfterFrame", "A.AfterFrame"}));

    // Turned off and on again, destroyed: the lists follow.
    c->SetActive(false);
    Destroy(d);
    runtime.Step();
    // D was destroyed between frames and gets no per-frame step in the frame that follows; the
    // inactive C is left out as well.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.Frame", "E.AfterFrame", "A.AfterFrame"}));
    c->SetActive(true);
    runtime.Step();
    // C comes back to its old place before E instead of going to the end of the list.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B.Frame", "C.AfterFrame", "E.AfterFrame",
                                                "A.AfterFrame"}));
    Noting::log = nullptr;
}

TEST_F(LifecycleTest, AddComponentCreatesAtOnceAndStartsNextFrame) {
    EmptyScene();
    SceneObject* o = SceneObject::Create("X");
    // Lets the object live through a frame first, so the component is added to one that is already
    // running.
    runtime.Step();
    journal.clear();
    o->AddComponent<Probe>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"X.Create", "X.Enable"}));
    runtime.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"X.FirstFrame", "X.Frame", "X.AfterFrame"}));

    // On an inactive object nothing runs until it becomes active.
    SceneObject* idle = SceneObject::Create("Idle");
    idle->SetActive(false);
    idle->AddComponent<Probe>();
    EXPECT_TRUE(Take().empty());
    idle->SetActive(true);
    // Create was held back too, not only Enable; both come with the first activation.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Idle.Create", "Idle.Enable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndReferencesReadAsNone) {
    EmptyScene();
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C", &parent->transform());
    Probe* probe = child->AddComponent<Probe>();
    Ref<SceneObject> parentRef(parent);
    Ref<Probe> probeRef(probe);
    runtime.Step();
    journal.clear();

    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    EXPECT_TRUE(parent->IsDestroyPending());
    Destroy(parent);  // a repeat is harmless
    runtime.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    // Destroying the parent takes the child along, and the child's component is disabled before it
    // is destroyed. There is no C.Frame: a component waiting to be destroyed gets no more frame
    // steps.
    EXPECT_EQ(Take(), (std::vector<std::string>{"C.Disable", "C.Destroy"}));
    EXPECT_EQ(runtime.scenes().GetActiveScene()->rootCount(), 0u);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
}

// Notes its enable and disable steps under its label and runs what it is given in them.
struct Hooked : Component {
    static inline std::vector<std::string>* log = nullptr;
    std::string label;
    std::function<void()> onEnable;
    std::function<void()> onDisable;
    // The entry is written before the hook runs, so whatever the hook sets off appears after it in
    // the journal.
    void OnEnable() override {
        log->push_back(label + ".Enable");
        if (onEnable) onEnable();
    }
    void OnDisable() override {
        log->push_back(label + ".Disable");
        if (onDisable) onDisable();
    }
};

TEST_F(LifecycleTest, ActivityChangesReachTheSubTreeAsItWasWhileStepsChangeIt) {
    // R's steps add a component to R, start a walk of another object and make a child
    // leave R; the walk still reaches every component and child that R had.
    Hooked::log = &journal;
    EmptyScene();
    SceneObject* other = SceneObject::Create("Other");
    SceneObject* r = SceneObject::Create("R");
    SceneObject* c1 = SceneObject::Create("C1", &r->transform());
    SceneObject* c2 = SceneObject::Create("C2", &r->transform());
    // AddComponent runs OnEnable at once, before the label is set, so these adds leave entries
    // with an empty label. The journal is cleared before the real checks.
    auto hook = [](SceneObject* o, const char* label) {
        auto* h = o->AddComponent<Hooked>();
        h->label = label;
        return h;
    };
    hook(other, "Other");
    Hooked* first = hook(r, "R1");
    hook(r, "R2");
    Hooked* leaving = hook(c1, "C1");
    hook(c2, "C2");
    first->onDisable = [other] { other->SetActive(false); };
    first->onEnable = [r, other] {
        other->SetActive(true);
        // R holds two components only the first time, so "Added" is added once and not again at a
        // later enable.
        if (r->Components().size() == 2) r->AddComponent<Hooked>()->label = "Added";
    };
    // Other is already active when this runs, since R1's hook switched it on earlier in the same
    // walk. C1 therefore stays active under its new parent.
    leaving->onEnable = [c1, other] { c1->transform().SetParent(&other->transform(), false); };
    // Switched off ahead of time, so R1's disable hook finds nothing to do in the first round and
    // no "Other.Disable" appears there.
    other->SetActive(false);
    journal.clear();

    r->SetActive(false);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"R1.Disable", "R2.Disable", "C1.Disable", "C2.Disable"}));
    // The walk starts with R1, whose hook enables Other and adds a component before R2 gets its
    // turn. C1 then moves away in the middle of the walk, and C2 must still be reached.
    r->SetActive(true);
    // "Added" gets its enable step when it is added (its label is set just after).
    EXPECT_EQ(Take(), (std::vector<std::string>{"R1.Enable", "Other.Enable", ".Enable", "R2.Enable",
                                                "C1.Enable", "C2.Enable"}));
    EXPECT_EQ(c1->transform().Parent(), &other->transform());
    EXPECT_TRUE(c1->activeInHierarchy());
    r->SetActive(false);
    // C1 now belongs to Other, so its step comes from inside R1's hook, ahead of R2. "Added"
    // follows as R's third component.
    EXPECT_EQ(Take(), (std::vector<std::string>{"R1.Disable", "Other.Disable", "C1.Disable",
                                                "R2.Disable", "Added.Disable", "C2.Disable"}));
    // C1 is inactive because Other is off, no longer because of R.
    EXPECT_FALSE(c1->activeInHierarchy());
    Hooked::log = nullptr;
}

TEST_F(LifecycleTest, TurningASubTreeOffAndOnAllocatesNothingOnceWarm) {
    struct Quiet : Component {
        int enables = 0;
        void OnEnable() override { ++enables; }
    };
    EmptyScene();
    SceneObject* root = SceneObject::Create("Root");
    Quiet* quiet = root->AddComponent<Quiet>();
    // A second component and three branches two levels deep, so the walk has lists of several
    // entries at more than one level.
    root->AddComponent<Quiet>();
    for (int i = 0; i < 3; ++i) {
        SceneObject* child = SceneObject::Create("Child", &root->transform());
        child->AddComponent<Quiet>();
        SceneObject::Create("Grandchild", &child->transform())->AddComponent<Quiet>();
    }
    // One round off and on first, so that any buffers the walk keeps have reached their size
    // before counting starts.
    root->SetActive(false);
    root->SetActive(true);
    const std::size_t before = TestSupport::AllocationCount();
    for (int i = 0; i < 10; ++i) {
        root->SetActive(false);
        root->SetActive(true);
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // One enable when added, one in the warm-up round and ten in the loop make 12, which shows
    // that the rounds really reached the components.
    EXPECT_EQ(quiet->enables, 12);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    EmptyScene();
    SceneObject* o = SceneObject::Create("O");
    Probe* p = o->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Destroy(p);
    // Destroying a single component is deferred in the same way as destroying an object, so its
    // reference is checked after a step.
    runtime.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(o->Components().empty());
}

TEST_F(LifecycleTest, DeactivationStopsFramesAndEndsRoutinesOfTheSubTree) {
    EmptyScene();
    SceneObject* root = SceneObject::Create("R");
    SceneObject* child = SceneObject::Create("C", &root->transform());
    auto* counter = child->AddComponent<Counter>();
    child->AddComponent<Probe>();
    counter->handle = counter->StartRoutine(counter->Count());
    runtime.StepFrames(3);
    EXPECT_EQ(counter->frames, 3);
    journal.clear();

    root->SetActive(false);
    // No step lies between the deactivation and this check: switching off the parent destroys the
    // child's routine at once.
    EXPECT_TRUE(counter->ended);
    EXPECT_FALSE(counter->handle.IsRunning());
    EXPECT_FALSE(child->activeInHierarchy());
    // Each object keeps its own flag. Only the parent was switched off, so the child is inactive
    // in the hierarchy but still active by itself, and comes back with the parent.
    EXPECT_TRUE(child->activeSelf());
    runtime.StepFrames(2);
    EXPECT_EQ(counter->frames, 3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"C.Disable"}));

    // Routines cannot start on an inactive object.
    Log::ScopedCapture log;
    // A refused start throws nothing: it logs a warning and hands back a handle that is not
    // running.
    EXPECT_FALSE(counter->StartRoutine(counter->Count()).IsRunning());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "inactive"));

    root->SetActive(true);
    runtime.Step();
    // No second Create or FirstFrame: those come once in a component's life, while Enable comes
    // with every activation.
    EXPECT_EQ(Take(), (std::vector<std::string>{"C.Enable", "C.Frame", "C.AfterFrame"}));
}

TEST_F(LifecycleTest, ExceptionsInStepsAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    EmptyScene();
    // Made before the Probe, so its exception comes first in the frame and P.Frame shows that the
    // loop went on past it.
    SceneObject::Create("T")->AddComponent<Thrower>();
    SceneObject::Create("P")->AddComponent<Probe>();
    Log::ScopedCapture log;
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "P.Frame"), journal.end());
}

TEST_F(LifecycleTest, LookupsFollowHierarchyAndActivity) {
    // Special derives from Marker, so a search for Marker has to find both types, while a search
    // for Special must not return a plain Marker.
    struct Marker : Component {};
    struct Special : Marker {};
    EmptyScene();
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", &root->transform());
    SceneObject* b = SceneObject::Create("B", &root->transform());
    SceneObject* a1 = SceneObject::Create("A1", &a->transform());
    auto* onA1 = a1->AddComponent<Special>();
    auto* onB = b->AddComponent<Marker>();
    // Takes A1 out of the active hierarchy too. Searches without the true argument therefore see
    // only B's component.
    a->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onB);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), onA1);  // depth first, A before B
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search upwards begins at the object itself, so A1 finds its own component.
    EXPECT_EQ(a1->GetComponentInParent<Marker>(true), onA1);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(FindObjectOfType<Special>(), nullptr);
    a->SetActive(true);
    EXPECT_EQ(FindObjectOfType<Special>(), onA1);

    b->SetTag("Character");
    EXPECT_EQ(FindWithTag("Character"), b);
    // The path starts below the object searched from and names one child per level.
    EXPECT_EQ(root->transform().Find("A/A1"), &a1->transform());
}

TEST_F(LifecycleTest, PauseAndQuitReachCreatedComponents) {
    struct Watcher : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    EmptyScene();
    auto* w = SceneObject::Create("W")->AddComponent<Watcher>();
    runtime.NotifyPause(true);
    runtime.NotifyPause(false);
    runtime.NotifyQuit();
    // The repeat must not reach components: "quit" is expected just once.
    runtime.NotifyQuit();
    EXPECT_EQ(w->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

}  // namespace

namespace {

TEST(RuntimeServiceTest, MadeOnceAndOutlivesTheScenes) {
    // Counts live instances in an int outside itself, so the number can still be read after the
    // object is gone.
    struct Tally {
        int* alive;
        explicit Tally(int* a) : alive(a) { ++*alive; }
        ~Tally() { --*alive; }
    };
    // A component that still reaches the service while its scene is unloaded.
    struct User : Component {
        int* seenInDestroy = nullptr;
        Tally* counter = nullptr;
        // Reads through the service's pointer while the scene is being unloaded, so the service
        // has to be alive at that point.
        void OnDestroy() override { *seenInDestroy = *counter->alive; }
    };
    int alive = 0;
    // Starts at a value the step cannot produce here, so an OnDestroy that never ran shows up as
    // -1.
    int seen = -1;
    int made = 0;
    {
        Runtime runtime(std::make_unique<SteppedClock>(0.1));
        auto make = [&] {
            ++made;
            return std::make_shared<Tally>(&alive);
        };
        Tally& first = runtime.Service<Tally>(make);
        // The factory is passed again but must not be called: the same object comes back and made
        // stays at 1.
        EXPECT_EQ(&runtime.Service<Tally>(make), &first);
        EXPECT_EQ(made, 1);
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        auto* user = SceneObject::Create("U")->AddComponent<User>();
        user->seenInDestroy = &seen;
        // A bare pointer that keeps nothing alive; it holds good in OnDestroy only because the
        // runtime unloads its scenes before it lets go of its services.
        user->counter = &first;
    }
    EXPECT_EQ(seen, 1);   // alive while the scene went
    EXPECT_EQ(alive, 0);  // gone with the runtime
}

}  // namespace
