/*
 * Pins down how Event, Connection and EventSink behave: call order, lifetime, and changes made
 * while an invoke is running. Persistent listeners stay with the event, while a listener from
 * AddListener lasts only as long as its Connection, so the tests hold on to each one they need.
 * What a sink must not offer is checked at compile time.
 */
#include "EngineTestUtil.h"

using namespace Engine;

namespace {

class Receiver : public Component {
public:
    // Must be set before the event is raised; Hit does not check for null.
    std::vector<int>* order = nullptr;
    void Hit() { order->push_back(0); }
    static void DeclareFields(FieldSet<Receiver>& f) { f.Method("Hit", &Receiver::Hit); }
};

class EventTest : public EngineTest::EngineFixture {};

TEST_F(EventTest, SceneDataListenersRunFirstAndSurviveRemoveAll) {
    EmptyScene();
    std::vector<int> order;
    auto* r = SceneObject::Create("R")->AddComponent<Receiver>();
    r->order = &order;
    Event<> e;
    e.AddPersistentListener(r, "Hit", [](Component& c) { static_cast<Receiver&>(c).Hit(); });
    Connection one = e.AddListener([&] { order.push_back(1); });
    Connection two = e.AddListener([&] { order.push_back(2); });
    e.Invoke();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    order.clear();
    one.Disconnect();
    EXPECT_FALSE(one.connected());
    one.Disconnect();  // a second time does nothing
    e.Invoke();
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
    // Only the second listener is counted; the persistent one still runs but is not part of this
    // number.
    EXPECT_EQ(e.ListenerCount(), 1u);

    order.clear();
    e.RemoveAllListeners();
    EXPECT_EQ(e.ListenerCount(), 0u);
    e.Invoke();
    EXPECT_EQ(order, (std::vector<int>{0}));

    // A destroyed target is skipped.
    order.clear();
    Destroy(r);
    // Destroy is deferred, so a step is needed before the target is really gone.
    runtime.Step();
    e.Invoke();
    EXPECT_TRUE(order.empty());
}

TEST_F(EventTest, AConnectionRemovesItsListenerWhenItGoes) {
    Event<> e;
    int calls = 0;
    {
        Connection scoped = e.AddListener([&] { ++calls; });
        EXPECT_TRUE(scoped.connected());
        e.Invoke();
    }
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.ListenerCount(), 0u);

    // Moving hands the listener on; the moved-from connection no longer owns it.
    Connection first = e.AddListener([&] { ++calls; });
    Connection second = std::move(first);
    EXPECT_FALSE(first.connected());
    first.Disconnect();
    e.Invoke();
    EXPECT_EQ(calls, 2);
    // Assigning over a connection drops the listener it held.
    second = e.AddListener([&] { calls += 10; });
    e.Invoke();
    // 2 + 10: had the replaced listener still been attached, this would be 13.
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST_F(EventTest, AConnectionMayOutliveItsEvent) {
    Connection survivor;
    {
        Event<int> e;
        survivor = e.AddListener([](const int&) {});
        EXPECT_TRUE(survivor.connected());
    }
    EXPECT_FALSE(survivor.connected());
    survivor.Disconnect();  // the event is gone: nothing to do, and nothing touched
}

TEST_F(EventTest, ChangesDuringInvoke) {
    Event<std::string> e;
    std::vector<std::string> got;
    // Both are declared ahead of the first listener because its lambda captures them by reference
    // and uses them during the invoke.
    Connection second;
    Connection late;
    Connection first = e.AddListener([&](const std::string& s) {
        got.push_back("a:" + s);
        second.Disconnect();  // removed before its turn: it does not run
        if (!late.connected())
            late = e.AddListener([&](const std::string& t) { got.push_back("late:" + t); });
    });
    second = e.AddListener([&](const std::string& s) { got.push_back("b:" + s); });
    Connection third = e.AddListener([&](const std::string& s) { got.push_back("c:" + s); });
    e.Invoke("x");
    EXPECT_EQ(got, (std::vector<std::string>{"a:x", "c:x"}));  // the added one waits

    got.clear();
    e.Invoke("y");
    // The late listener is connected by now, so the first one adds no other, and the new one runs
    // last.
    EXPECT_EQ(got, (std::vector<std::string>{"a:y", "c:y", "late:y"}));
}

TEST_F(EventTest, AListenerMayRemoveItselfAndInvokeAgain) {
    Event<> e;
    std::vector<std::string> got;
    Connection self;
    self = e.AddListener([&] {
        got.push_back("self");
        self.Disconnect();  // its callable stays alive until the invoke ends
        e.Invoke();         // nested: it is already gone
    });
    Connection other = e.AddListener([&] { got.push_back("other"); });
    e.Invoke();
    // The nested invoke reaches only "other"; the outer one then goes on to it as well, hence
    // twice. Without the disconnect first, the listener would call itself without end.
    EXPECT_EQ(got, (std::vector<std::string>{"self", "other", "other"}));
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST_F(EventTest, InvokingCopiesNoListener) {
    struct Counting {
        int* copies;
        int* calls;
        Counting(int* c, int* k) : copies(c), calls(k) {}
        Counting(const Counting& o) : copies(o.copies), calls(o.calls) { ++*copies; }
        Counting(Counting&&) noexcept = default;
        void operator()(const int&) const { ++*calls; }
    };
    int copies = 0;
    int calls = 0;
    Event<int> e;
    Connection c = e.AddListener(Counting(&copies, &calls));
    // Storing the listener may copy it, so the count is taken after the add; only copies made by
    // Invoke would raise it further.
    const int afterAdd = copies;
    for (int i = 0; i < 3; ++i) e.Invoke(i);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(copies, afterAdd);
}

TEST_F(EventTest, ListenerExceptionsReachTheInvoker) {
    Event<> e;
    int after = 0;
    Connection failing = e.AddListener([] { throw std::runtime_error("listener"); });
    Connection next = e.AddListener([&] { ++after; });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    // The exception ends the invoke at once, so listeners after the failing one do not run.
    EXPECT_EQ(after, 0);
}

}  // namespace

// A sink reaches the event's listeners but can neither raise the event nor clear it.
template <class Sink>
concept CanInvoke = requires(Sink sink) {
    sink.Invoke();
};
template <class Sink>
concept CanClear = requires(Sink sink) {
    sink.RemoveAllListeners();
};
// Uses the sink without arguments, so that a plain Invoke() would fit if the sink had one.
static_assert(!CanInvoke<EventSink<>> && !CanClear<EventSink<>>);

TEST_F(EventTest, ASinkAddsListenersThatTheOwnersInvokeReaches) {
    Event<int> event;
    EventSink<int> sink(event);
    std::vector<int> seen;
    Connection first = sink.AddListener([&](const int& v) { seen.push_back(v); });
    {
        Connection second = sink.AddListener([&](const int& v) { seen.push_back(-v); });
        EXPECT_EQ(sink.ListenerCount(), 2u);
        event.Invoke(3);
    }
    event.Invoke(4);
    // The second listener left with its block, so 4 has no matching -4.
    EXPECT_EQ(seen, (std::vector<int>{3, -3, 4}));
    event.RemoveAllListeners();
    // The sink keeps no list of its own: clearing the event shows through it.
    EXPECT_EQ(sink.ListenerCount(), 0u);
}
