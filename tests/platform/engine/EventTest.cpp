#include "EngineTestUtil.h"

using namespace Engine;

namespace {

class Receiver : public Component {
public:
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
    ListenerId one = e.AddListener([&] { order.push_back(1); });
    e.AddListener([&] { order.push_back(2); });
    e.Invoke();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    order.clear();
    EXPECT_TRUE(e.RemoveListener(one));
    EXPECT_FALSE(e.RemoveListener(one));
    e.Invoke();
    EXPECT_EQ(order, (std::vector<int>{0, 2}));

    order.clear();
    e.RemoveAllListeners();
    e.Invoke();
    EXPECT_EQ(order, (std::vector<int>{0}));

    // A destroyed target is skipped.
    order.clear();
    Destroy(r);
    runtime.Step();
    e.Invoke();
    EXPECT_TRUE(order.empty());
}

TEST_F(EventTest, OneArgumentAndChangesDuringInvoke) {
    Event<std::string> e;
    std::vector<std::string> got;
    ListenerId second = 0;
    e.AddListener([&](const std::string& s) {
        got.push_back("a:" + s);
        e.RemoveListener(second);  // takes effect from the next invoke
        e.AddListener([&](const std::string& t) { got.push_back("late:" + t); });
    });
    second = e.AddListener([&](const std::string& s) { got.push_back("b:" + s); });
    e.Invoke("x");
    EXPECT_EQ(got, (std::vector<std::string>{"a:x", "b:x"}));
}

TEST_F(EventTest, ListenerExceptionsReachTheInvoker) {
    Event<> e;
    int after = 0;
    e.AddListener([] { throw std::runtime_error("listener"); });
    e.AddListener([&] { ++after; });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

}  // namespace
