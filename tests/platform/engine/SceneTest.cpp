#include "EngineTestUtil.h"
#include "platform/engine/Lookup.h"
#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <string_view>

using namespace Engine;

namespace {

class SceneTest : public EngineTest::EngineFixture {
protected:
    SceneTest() {
        WriteScene("Root",
                   R"({"objects": [{"name": "Shell", "components": [{"type": "Probe"}]}]})");
        WriteScene("Extra",
                   R"({"objects": [{"name": "Thing", "components": [{"type": "Probe"}]}]})");
    }
};

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrameAndUnloadKeepsTheSceneListedUntilDone) {
    Scene* root = runtime.scenes().LoadScene("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(runtime.scenes().GetActiveScene(), root);
    runtime.Step();

    auto load = runtime.scenes().LoadSceneAsync("Extra");
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);
    journal.clear();
    runtime.Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(runtime.scenes().sceneCount(), 2);
    Scene* extra = runtime.scenes().GetSceneByName("Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(runtime.scenes().GetActiveScene(), root);  // loading does not change the active scene
    EXPECT_TRUE(runtime.scenes().SetActiveScene(extra));

    auto unload = runtime.scenes().UnloadSceneAsync(extra);
    ASSERT_NE(unload, nullptr);
    EXPECT_EQ(runtime.scenes().UnloadSceneAsync(extra), nullptr);  // already unloading
    EXPECT_EQ(runtime.scenes().sceneCount(), 2);                   // still listed
    EXPECT_FALSE(
        runtime.scenes().SetActiveScene(extra));  // an unloading scene cannot become active
    runtime.Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);
    EXPECT_FALSE(extra->isLoaded());
    EXPECT_EQ(runtime.scenes().GetActiveScene(),
              root);  // the active scene falls back to a loaded one
    EXPECT_FALSE(runtime.scenes().SetActiveScene(extra));
    EXPECT_EQ(runtime.scenes().GetSceneByName("Extra"), nullptr);
}

TEST_F(SceneTest, LoadOrderOfStepsWithinTheCompletingFrame) {
    runtime.scenes().LoadScene("Root");
    runtime.Step();
    auto load = runtime.scenes().LoadSceneAsync("Extra");
    journal.clear();
    runtime.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Thing.Create", "Thing.Enable", "Thing.FirstFrame",
                                                "Shell.Frame", "Thing.Frame", "Shell.AfterFrame",
                                                "Thing.AfterFrame"}));
}

TEST_F(SceneTest, UnknownAndMalformedScenes) {
    runtime.scenes().LoadScene("Root");
    Log::ScopedCapture log;
    EXPECT_EQ(runtime.scenes().LoadSceneAsync("Nope"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Nope"));
    EXPECT_EQ(runtime.scenes().LoadSceneAsync("../Root"), nullptr);  // names are not paths

    // Only plain names of scene files that exist: nothing that a file system would read as
    // another file.
    std::filesystem::create_directories(folder / "sub");
    WriteScene("sub/Inner", R"({"objects": []})");
    WriteScene("Root.json", R"({"objects": []})");  // a file "Root.json.json"
    const std::string refused[] = {
        std::string("Root.json\0", 10),
        std::string("Root\0", 5),
        "Root.json",
        "Root.",
        "./Root",
        "sub/Inner",
        "sub\\Inner",
        ".",
        "..",
        "Ro\x01ot",
        "Root\n",
        "C:Root",
        "",
    };
    for (const std::string& name : refused) {
        EXPECT_FALSE(runtime.scenes().SceneExists(name)) << name;
        EXPECT_EQ(runtime.scenes().LoadSceneAdditive(name), nullptr) << name;
        EXPECT_EQ(runtime.scenes().LoadSceneAsync(name), nullptr) << name;
    }
    EXPECT_TRUE(runtime.scenes().SceneExists("Root"));
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);

    WriteScene("Broken", R"({"objects": [ {"name": "X", )");
    auto op = runtime.scenes().LoadSceneAsync("Broken");
    ASSERT_NE(op, nullptr);
    runtime.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(op->error().find("Broken.json"), std::string::npos);
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);
}

TEST_F(SceneTest, ActiveSceneRulesAndNewObjectsGoIntoTheActiveScene) {
    Scene* root = runtime.scenes().LoadScene("Root");
    Scene* extra = runtime.scenes().LoadSceneAdditive("Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(runtime.scenes().SetActiveScene(nullptr));
    EXPECT_TRUE(runtime.scenes().SetActiveScene(extra));
    SceneObject* made = SceneObject::Create("Made");
    EXPECT_EQ(made->scene(), extra);
    EXPECT_TRUE(runtime.scenes().SetActiveScene(root));
    EXPECT_EQ(SceneObject::Create("Other")->scene(), root);
    EXPECT_EQ(runtime.scenes().GetSceneAt(0), root);
    EXPECT_EQ(runtime.scenes().GetSceneAt(1), extra);
    EXPECT_EQ(runtime.scenes().GetSceneAt(2), nullptr);
    // The last loaded scene cannot be unloaded.
    runtime.scenes().UnloadSceneAsync(extra);
    runtime.Step();
    Log::ScopedCapture log;
    EXPECT_EQ(runtime.scenes().UnloadSceneAsync(root), nullptr);
}

// When turned off, asks for the destroy of every object in `targets` (scene objects or
// components) that is still there.
class DestroysOnDisable : public Component {
public:
    static inline std::vector<Ref<Object>> targets;

protected:
    void OnDisable() override {
        for (const Ref<Object>& t : targets) Destroy(t.get());
    }
};

SceneObject* RootNamed(Scene& scene, std::string_view name) {
    for (SceneObject* o : scene.GetRootObjects()) {
        if (o->name() == name) return o;
    }
    return nullptr;
}

// A destroy asked for while the object's scene goes (or while its parent goes) names an
// object that is freed before the queue is next worked through: the queue must let go of
// it. Under AddressSanitizer a queue that keeps it reads freed memory.
TEST_F(SceneTest, DestroysAskedForWhileObjectsGoDoNotOutliveThem) {
    runtime.types().Register<DestroysOnDisable>("DestroysOnDisable");
    WriteScene("Ar", R"({"objects": [
        {"name": "Director", "components": [{"type": "DestroysOnDisable"}]},
        {"name": "Victim", "components": [{"type": "Probe"}]},
        {"name": "Holder", "components": [{"type": "Probe"}]},
        {"name": "Parent", "children": [
            {"name": "Child", "components": [{"type": "DestroysOnDisable"}]},
            {"name": "Sibling", "components": [{"type": "Probe"}]}]}
    ]})");
    struct Reset {
        ~Reset() { DestroysOnDisable::targets.clear(); }
    } reset;

    // The scene is replaced: the director's disable step asks for the destroy of an object
    // and of a component of the scene that have not gone yet.
    Scene* ar = runtime.scenes().LoadScene("Ar");
    ASSERT_NE(ar, nullptr);
    runtime.Step();
    DestroysOnDisable::targets = {RootNamed(*ar, "Victim"),
                                  RootNamed(*ar, "Holder")->GetComponent<EngineTest::Probe>()};
    journal.clear();
    ASSERT_NE(runtime.scenes().LoadScene("Root"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Victim.Destroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Holder.Destroy"), 1);
    journal.clear();
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Shell.FirstFrame", "Shell.Frame", "Shell.AfterFrame",
                                        "Shell.Frame", "Shell.AfterFrame"}));

    // An object is destroyed: one child's disable step asks for the destroy of a sibling,
    // which goes with their parent in the same flush.
    Scene* again = runtime.scenes().LoadSceneAdditive("Ar");
    ASSERT_NE(again, nullptr);
    runtime.Step();
    SceneObject* parent = RootNamed(*again, "Parent");
    ASSERT_NE(parent, nullptr);
    DestroysOnDisable::targets = {parent->transform().Find("Sibling")->sceneObject()};
    Destroy(parent);
    journal.clear();
    runtime.Step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sibling.Destroy"), 1);
    runtime.Step();
    EXPECT_EQ(RootNamed(*again, "Parent"), nullptr);
}

// A launch and close as the shell does them: the scene is loaded on top of the root scene,
// made active, run for a few frames and unloaded. What an unloaded scene held (its objects,
// its templates, the scene itself) is given back, so the memory held does not grow with
// the number of launches.
TEST_F(SceneTest, MemoryHeldDoesNotGrowWithLaunches) {
    WriteScene("Ar", R"({
        "templates": {"Brick": {"components": [{"type": "Probe", "label": "brick"}]},
                      "Wall": {"children": [{"name": "Top"}, {"name": "Bottom"}]}},
        "objects": [
            {"name": "Director", "components": [{"type": "Probe"}]},
            {"name": "Stack", "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}
        ]})");
    Scene* root = runtime.scenes().LoadScene("Root");
    ASSERT_NE(root, nullptr);
    EngineTest::Probe::journal = nullptr;  // the journal would grow
    auto cycle = [&] {
        auto load = runtime.scenes().LoadSceneAsync("Ar");
        ASSERT_NE(load, nullptr);
        runtime.Step();
        ASSERT_TRUE(load->isDone());
        ASSERT_TRUE(runtime.scenes().SetActiveScene(runtime.scenes().GetSceneByName("Ar")));
        runtime.StepFrames(3);
        auto unload = runtime.scenes().UnloadSceneAsync("Ar");
        ASSERT_NE(unload, nullptr);
        runtime.Step();
        ASSERT_TRUE(unload->isDone());
        ASSERT_EQ(runtime.scenes().GetActiveScene(), root);
        runtime.StepFrames(2);
    };
    cycle();
    const std::size_t afterOne = TestSupport::AllocatedBytes();
    for (int i = 1; i < 50; ++i) cycle();
    const std::size_t afterFifty = TestSupport::AllocatedBytes();
    EXPECT_LE(afterFifty, afterOne) << "grew by " << (afterFifty - afterOne) << " bytes";
}

// The scene an unload was asked for goes at once with a replacing load; the unload then
// completes in the next frame without reaching the scene, which is freed by then.
TEST_F(SceneTest, AnUnloadOfASceneThatWentMeanwhileJustCompletes) {
    runtime.scenes().LoadScene("Root");
    Scene* extra = runtime.scenes().LoadSceneAdditive("Extra");
    ASSERT_NE(extra, nullptr);
    auto unload = runtime.scenes().UnloadSceneAsync(extra);
    ASSERT_NE(unload, nullptr);
    Scene* replacing = runtime.scenes().LoadScene("Extra");
    ASSERT_NE(replacing, nullptr);
    EXPECT_FALSE(extra->isLoaded());  // readable until the next frame
    journal.clear();
    runtime.Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(runtime.scenes().sceneCount(), 1);
    EXPECT_EQ(runtime.scenes().GetActiveScene(), replacing);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Thing.FirstFrame", "Thing.Frame", "Thing.AfterFrame"}));
}

TEST_F(SceneTest, ObjectsMarkedToSurviveOutliveTheirScene) {
    Scene* root = runtime.scenes().LoadScene("Root");
    Scene* extra = runtime.scenes().LoadSceneAdditive("Extra");
    (void)root;
    SceneObject* thing = extra->GetRootObjects().at(0);
    Ref<SceneObject> ref(thing);
    thing->MarkSurvivesSceneLoads();
    runtime.scenes().UnloadSceneAsync(extra);
    runtime.Step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(FindObjectsOfType<EngineTest::Probe>().size(), 2u);
    runtime.scenes().LoadScene("Extra");  // a single load replaces the scenes, not the survivor
    EXPECT_TRUE(ref);
}

}  // namespace
