/*
 * Runs the singleton bases inside a real engine runtime, with scenes written as JSON files into a
 * fresh folder for each test. Copies of a singleton arrive in three ways: through Instance,
 * through AddComponent, or from a loaded scene. The tests then check which copy is adopted, which
 * are logged or removed, and how often InitSingleton ran. A scene must be active or loaded before
 * objects are made, and removals are checked after a runtime step. The last test needs no runtime,
 * as its singleton is a plain object.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "framework/SingletonApp.h"
#include "framework/SingletonScene.h"
#include "framework/SingletonSceneHandover.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/TestFolder.h"

// The instance fields are static per type and the quitting flag is never cleared, so
// every test has types of its own.
namespace SingletonTestTypes {

// Being a template over the singleton type gives each type its own counter. A plain base class
// would share one count among all the tests.
template <class Self>
struct Counted {
    static inline int inits = 0;
};

// Defines a singleton type that counts its InitSingleton calls and then runs the base's version,
// so the behaviour under test stays the same. The override is protected, but the counter comes
// from a public base and can be read by the tests. The closing semicolon is left to the place of
// use.
#define SCENE_SINGLETON(Name, Base)                        \
    class Name : public Base<Name>, public Counted<Name> { \
    protected:                                             \
        void InitSingleton() override {                    \
            ++inits;                                       \
            Base<Name>::InitSingleton();                   \
        }                                                  \
    }

SCENE_SINGLETON(MadeSingleton, SingletonScene);
SCENE_SINGLETON(AdoptedSingleton, SingletonScene);
SCENE_SINGLETON(DuplicateSingleton, SingletonScene);
SCENE_SINGLETON(QuitSingleton, SingletonScene);
SCENE_SINGLETON(RespawnSingleton, SingletonScene);
SCENE_SINGLETON(AppSingleton, SingletonApp);
SCENE_SINGLETON(MadeAppSingleton, SingletonApp);
SCENE_SINGLETON(HandoverSingleton, SingletonSceneHandover);
#undef SCENE_SINGLETON

// A handover singleton whose hook can be seen, and whose record of removed copies can be
// cleared (nothing in the app clears it, so the hook's removal is reached only this way).
class LevelHookSingleton : public SingletonSceneHandover<LevelHookSingleton> {
public:
    static void ForgetRemovedCopies() { _otherSingletonWasShutdown = false; }
    std::vector<int> levels;
    // The level is recorded before the base hook runs, because that hook may remove this object.
    void OnLevelLoaded(int level) override {
        levels.push_back(level);
        SingletonSceneHandover<LevelHookSingleton>::OnLevelLoaded(level);
    }
};

class PlainSingleton : public Singleton<PlainSingleton> {
public:
    PlainSingleton() { ++constructed; }
    static inline int constructed = 0;
    int value = 0;
};

}  // namespace SingletonTestTypes

using namespace SingletonTestTypes;
using Engine::FindObjectsOfType;
using Engine::LogLevel;

namespace {

const char* const kSceneCopiesError =
    "[Singleton] Something went really wrong - there should never be more than 1 singleton! "
    "Reopening the scene might fix it.";

class SingletonTest : public ::testing::Test {
protected:
    // The names registered here are the ones the scene files use as "type". Types that are created
    // just from code need no registration.
    SingletonTest() : runtime(std::make_unique<Engine::SteppedClock>(0.1)) {
        folder = TestSupport::FreshTestFolder("vospera-framework");
        runtime.scenes().SetSceneFolder(folder);
        runtime.types().Register<DuplicateSingleton>("DuplicateSingleton");
        runtime.types().Register<AppSingleton>("AppSingleton");
        runtime.types().Register<HandoverSingleton>("HandoverSingleton");
    }
    ~SingletonTest() override { std::filesystem::remove_all(folder); }

    // Writes a scene file with one object per name, each carrying one component of the given type.
    // For "First", "AppSingleton" and {"Keeper"} the file First.json holds {"objects": [{"name":
    // "Keeper", "components": [{"type": "AppSingleton"}]}]}. An empty list gives a scene without
    // objects. Names are not escaped, so they must not contain quotes or backslashes.
    void WriteScene(const std::string& name, const std::string& type,
                    std::initializer_list<const char*> objects) {
        std::string json = R"({"objects": [)";
        bool first = true;
        for (const char* o : objects) {
            json += (first ? "" : ",") + std::string(R"({"name": ")") + o +
                    R"(", "components": [{"type": ")" + type + R"("}]})";
            first = false;
        }
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a test loads it.
        std::ofstream(folder / (name + ".json")) << json << "]}";
    }
    // Gives objects made from code a scene to live in. The tests that begin with Instance or
    // SceneObject::Create call this first.
    void EmptyScene() { runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main")); }

    Engine::Runtime runtime;
    std::filesystem::path folder;
};

TEST_F(SingletonTest, InstanceMakesOneObjectWhenThereIsNoneAndKeepsReturningIt) {
    EmptyScene();
    MadeSingleton* made = MadeSingleton::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(MadeSingleton::Instance(), made);
    EXPECT_EQ(FindObjectsOfType<MadeSingleton>().size(), 1u);
    EXPECT_EQ(made->sceneObject()->scene(), runtime.scenes().GetActiveScene());
    EXPECT_EQ(MadeSingleton::inits, 1);  // not again for the creation hook's adoption
}

// When the first copy is created it is alone and gets adopted. The second one's creation finds two
// copies, logs one error and skips InitSingleton, while Instance goes on returning the first.
TEST_F(SingletonTest, TheOnlyCopyIsAdoptedWhenCreatedAndLaterCopiesAreLoggedAndLeft) {
    EmptyScene();
    Engine::Log::ScopedCapture log;
    auto* first = Engine::SceneObject::Create("First")->AddComponent<AdoptedSingleton>();
    EXPECT_EQ(AdoptedSingleton::inits, 1);
    auto* second = Engine::SceneObject::Create("Second")->AddComponent<AdoptedSingleton>();
    EXPECT_EQ(log->Count(kSceneCopiesError), 1u);
    EXPECT_EQ(AdoptedSingleton::Instance(), first);
    EXPECT_TRUE(second->sceneObject()->activeSelf());
    EXPECT_EQ(FindObjectsOfType<AdoptedSingleton>().size(), 2u);
    EXPECT_EQ(AdoptedSingleton::inits, 1);
}

// Both copies log, so each one's hook already sees the other, unlike copies added one after the
// other from code. Neither is adopted, which leaves Instance to search for itself, find two, log
// its own message with the type name and return null.
TEST_F(SingletonTest, ASceneWithTwoCopiesLogsOncePerCopyAndInstanceGivesNone) {
    WriteScene("Copies", "DuplicateSingleton", {"First", "Second"});
    Engine::Log::ScopedCapture log;
    ASSERT_NE(runtime.scenes().LoadScene("Copies"), nullptr);
    EXPECT_EQ(log->Count(kSceneCopiesError), 2u);
    EXPECT_EQ(DuplicateSingleton::Instance(), nullptr);
    const std::string text =
        "Something went really wrong - there should never be more than 1 "
        "singleton(SingletonTestTypes::DuplicateSingleton)! Reopening the scene might fix it.";
    EXPECT_EQ(log->Count(text), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, text));
    EXPECT_EQ(DuplicateSingleton::inits, 0);
    EXPECT_EQ(FindObjectsOfType<DuplicateSingleton>().size(), 2u);  // nothing removed
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsNone) {
    EmptyScene();
    RespawnSingleton* first = RespawnSingleton::Instance();
    ASSERT_NE(first, nullptr);
    Engine::Destroy(first->sceneObject());
    // The step carries out the destruction, so the next Instance call finds no live copy, makes a
    // new one and runs InitSingleton a second time.
    runtime.Step();
    RespawnSingleton* second = RespawnSingleton::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsDestroyed());
    EXPECT_EQ(FindObjectsOfType<RespawnSingleton>().size(), 1u);
    EXPECT_EQ(RespawnSingleton::inits, 2);
}

TEST_F(SingletonTest, AfterTheQuitHookInstanceGivesNoneAndMakesNothing) {
    EmptyScene();
    ASSERT_NE(QuitSingleton::Instance(), nullptr);
    // From here on Instance returns null for this type for the rest of the process, even though
    // its object is still alive. No other test may use QuitSingleton.
    runtime.NotifyQuit();
    EXPECT_EQ(QuitSingleton::Instance(), nullptr);
    EXPECT_EQ(FindObjectsOfType<QuitSingleton>().size(), 1u);  // the copy is still there
}

TEST_F(SingletonTest, AnAppSingletonSurvivesSceneLoadsAndArrivingCopiesRemoveThemselves) {
    WriteScene("First", "AppSingleton", {"Keeper"});
    WriteScene("Second", "AppSingleton", {"Arrival"});
    ASSERT_NE(runtime.scenes().LoadScene("First"), nullptr);
    AppSingleton* keeper = AppSingleton::Instance();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->objectName(), "Keeper");
    // Adoption moved the object out of the loaded scene into the persistent one, which is what
    // lets it outlive the next LoadScene.
    EXPECT_EQ(keeper->sceneObject()->scene(), &runtime.scenes().persistentScene());

    Engine::Log::ScopedCapture log;
    ASSERT_NE(runtime.scenes().LoadScene("Second"), nullptr);
    // The name in the expected text is that of the arriving object, not of its type.
    EXPECT_TRUE(
        log->Contains(LogLevel::Info,
                      "New singlton of type Arrival arrived - and it is shut down immediatly :)"));
    EXPECT_EQ(AppSingleton::Instance(), keeper);
    // The arriving copy is gone after this step. It never ran InitSingleton, so the count below
    // stays at 1.
    runtime.Step();
    auto all = FindObjectsOfType<AppSingleton>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], keeper);
    EXPECT_EQ(AppSingleton::inits, 1);
}

TEST_F(SingletonTest, AMadeAppSingletonIsKeptAcrossSceneLoads) {
    EmptyScene();
    MadeAppSingleton* made = MadeAppSingleton::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject()->scene(), &runtime.scenes().persistentScene());
    // With no names given, the type is not used and the scene is empty. The load serves to replace
    // the active scene.
    WriteScene("Other", "AppSingleton", {});
    ASSERT_NE(runtime.scenes().LoadScene("Other"), nullptr);
    runtime.Step();
    EXPECT_EQ(MadeAppSingleton::Instance(), made);
    EXPECT_EQ(MadeAppSingleton::inits, 1);
}

TEST_F(SingletonTest, AHandoverSingletonRecordsRemovedCopiesAndItsLevelHookKeepsIt) {
    WriteScene("First", "HandoverSingleton", {"Keeper"});
    WriteScene("Second", "HandoverSingleton", {"Arrival"});
    ASSERT_NE(runtime.scenes().LoadScene("First"), nullptr);
    HandoverSingleton* keeper = HandoverSingleton::Instance();
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(runtime.scenes().LoadScene("Second"), nullptr);
    EXPECT_TRUE(HandoverSingleton::OtherSingletonWasShutdown());
    // After this step one instance is left, as in the test below where the hook removes the lone
    // object. What keeps this one is the recorded removal of Arrival.
    runtime.Step();
    keeper->OnLevelLoaded(1);
    runtime.Step();
    EXPECT_EQ(HandoverSingleton::Instance(), keeper);
    EXPECT_TRUE(keeper->sceneObject()->activeSelf());
    EXPECT_EQ(FindObjectsOfType<HandoverSingleton>().size(), 1u);
}

// The hook runs on every scene load while the singleton is enabled, with the loaded scene's
// index; with no removed copy recorded and one instance, it removes its own object.
TEST_F(SingletonTest, AHandoverSingletonsLevelHookRemovesTheOnlyInstanceWhenNoCopyWasRemoved) {
    std::ofstream(folder / "Other.json") << R"({"objects": []})";
    std::ofstream(folder / "Third.json") << R"({"objects": []})";
    EmptyScene();
    auto* single = Engine::SceneObject::Create("Single")->AddComponent<LevelHookSingleton>();
    // The reference reads as null once the object is destroyed, so it can be checked at the end,
    // when the raw pointer would dangle.
    Engine::Ref<Engine::SceneObject> object(single->sceneObject());
    runtime.Step();

    // Disabled, it hears no load.
    single->SetEnabled(false);
    // An additive load leaves the scene with the singleton in place, so the object's later removal
    // can be put down to the hook alone.
    ASSERT_NE(runtime.scenes().LoadSceneAdditive("Third"), nullptr);
    EXPECT_TRUE(single->levels.empty());
    single->SetEnabled(true);

    LevelHookSingleton::ForgetRemovedCopies();
    ASSERT_NE(runtime.scenes().LoadSceneAdditive("Other"), nullptr);
    // Main, Third and Other came in that order, so Other has index 2. The load of Third left no
    // entry because the component was disabled then.
    EXPECT_EQ(single->levels, std::vector<int>{2});
    // The hook switches the object off at once; the destruction itself follows with the next step.
    EXPECT_FALSE(object->activeSelf());
    runtime.Step();
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_TRUE(FindObjectsOfType<LevelHookSingleton>(true).empty());
}

// The count of 0 before the first call shows that the object is built on demand. The value written
// through one reference is read back through another call, so both refer to the same object.
TEST(PlainSingletonTest, MadeOnFirstUseOnce) {
    EXPECT_EQ(PlainSingleton::constructed, 0);
    PlainSingleton& a = PlainSingleton::Instance();
    a.value = 7;
    EXPECT_EQ(&PlainSingleton::Instance(), &a);
    EXPECT_EQ(PlainSingleton::Instance().value, 7);
    EXPECT_EQ(PlainSingleton::constructed, 1);
}

}  // namespace
