#include "SessionTestUtil.h"
#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "platform/render/Camera.h"

using namespace Engine;
using namespace AugmentedReality;

namespace {

constexpr const char* kArScene = R"({
  "objects": [{"name": "Loader", "components": [{"type": "ARControllerStackLoader",
      "debugStackPrefab": "DebugStack", "arDeviceStackPrefab": "DeviceStack", "eventSystemPrefab": "EventSystem"}]}],
  "templates": {
    "EventSystem": {"name": "EventSystem"},
    "DebugStack": {"name": "DebugStack",
      "components": [{"type": "ARDebugSessionController", "debugCamera": "DebugStack/Cam", "debugPlane": "DebugStack/Floor"}],
      "children": [{"name": "Cam", "components": [{"type": "Camera"}]},
                   {"name": "Floor", "layer": "Water", "components": [{"type": "MeshRenderer"}, {"type": "PlaneCollider"}]}]},
    "DeviceStack": {"name": "DeviceStack",
      "components": [{"type": "AR.Session"}, {"type": "ARDeviceSessionController", "arCamera": "DeviceStack/Cam"}],
      "children": [{"name": "Cam", "components": [{"type": "Camera"}]}]}}
})";

// Looks for the AR camera in its creation step, as the scene's other components do.
class CameraSeeker : public Component {
public:
    Camera* found = nullptr;

protected:
    void OnCreate() override { found = ARControllerStackLoader::GetArCamera(); }
};

class StackLoaderTest : public SessionTest::SessionFixture {
protected:
    StackLoaderTest() {
        WriteScene("PWA_Root", R"({"objects": [{"name": "Shell"}, {"name": "IntroCamera"}]})");
        WriteScene("ARScene", kArScene);
        root = runtime.scenes().LoadScene("PWA_Root");
    }
    // Loads the AR scene on top of the root scene, as the shell does.
    Scene* LoadArScene() {
        auto op = runtime.scenes().LoadSceneAsync("ARScene");
        EXPECT_TRUE(runtime.StepUntil([&] { return op->isDone(); }, 5));
        Scene* scene = runtime.scenes().GetSceneByName("ARScene");
        runtime.scenes().SetActiveScene(scene);
        return scene;
    }
    std::vector<std::string> RootNames(Scene* s) const {
        std::vector<std::string> names;
        for (SceneObject* o : s->GetRootObjects()) {
            if (!o->IsDestroyed()) names.push_back(o->name());
        }
        return names;
    }
    ARControllerStackLoader* Loader() { return FindObjectOfType<ARControllerStackLoader>(); }
    Scene* root = nullptr;
};

TEST_F(StackLoaderTest, MakesTheEditorStackOnceAndOffersItsCamera) {
    LoadArScene();
    ARControllerStackLoader* loader = Loader();
    SceneObject* stack = loader->ControllerStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->name(), "DebugStack");
    auto* controller = stack->GetComponent<ARDebugSessionController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), controller->ARCamera());
    EXPECT_EQ(FindObjectsOfType<ARDebugSessionController>().size(), 1u);

    // Enabling again makes no new stack; the disable step took the old one.
    Ref<SceneObject> stackRef(stack);
    loader->SetEnabled(false);
    EXPECT_FALSE(stack->activeSelf());
    runtime.Step();
    EXPECT_FALSE(stackRef);  // destroyed: the reference reads as none
    loader->SetEnabled(true);
    runtime.Step();
    EXPECT_EQ(loader->ControllerStack(), nullptr);
    EXPECT_TRUE(FindObjectsOfType<ARDebugSessionController>(true).empty());
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), nullptr);
}

TEST_F(StackLoaderTest, TheStackExistsBeforeTheScenesOtherComponentsAreCreated) {
    runtime.types().Register<CameraSeeker>("CameraSeeker");
    // The seeker comes first in the scene, so only the loader's early order puts it second.
    WriteScene("SeekerScene", R"({"objects": [
        {"name": "Seeker", "components": [{"type": "CameraSeeker"}]},
        {"name": "Loader", "components": [{"type": "ARControllerStackLoader", "debugStackPrefab": "DebugStack"}]}],
      "templates": {"DebugStack": {"name": "DebugStack",
        "components": [{"type": "ARDebugSessionController", "debugCamera": "DebugStack/Cam"}],
        "children": [{"name": "Cam", "components": [{"type": "Camera"}]}]}}})");
    ASSERT_NE(runtime.scenes().LoadScene("SeekerScene"), nullptr);
    auto* seeker = FindObjectOfType<CameraSeeker>();
    ASSERT_NE(seeker, nullptr);
    ASSERT_NE(ARControllerStackLoader::GetArCamera(), nullptr);
    EXPECT_EQ(seeker->found, ARControllerStackLoader::GetArCamera());
}

TEST_F(StackLoaderTest, TheStackMadeInTheRootSceneGoesWhenTheArSceneUnloads) {
    const std::vector<std::string> before = RootNames(root);
    Scene* ar = LoadArScene();
    // The loader was created while the root scene was active: the stack and the event
    // system were made there.
    EXPECT_EQ(Loader()->ControllerStack()->scene(), root);
    EXPECT_EQ(RootNames(root),
              (std::vector<std::string>{"Shell", "IntroCamera", "EventSystem", "DebugStack"}));

    auto op = runtime.scenes().UnloadSceneAsync(ar);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(runtime.StepUntil([&] { return op->isDone(); }, 5));
    runtime.Step();
    // The event system is kept for later AR scenes; nothing of the stack is left.
    EXPECT_EQ(RootNames(root), (std::vector<std::string>{"Shell", "IntroCamera", "EventSystem"}));
    EXPECT_TRUE(FindObjectsOfType<ARDebugSessionController>(true).empty());
    EXPECT_TRUE(FindObjectsOfType<Camera>(true).empty());
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), nullptr);

    // A second AR scene finds the event system and makes no other one.
    LoadArScene();
    std::size_t eventSystems = 0;
    ForEachSceneObject(true, [&](SceneObject& o) {
        eventSystems += o.name() == "EventSystem" ? 1 : 0;
        return true;
    });
    EXPECT_EQ(eventSystems, 1u);
    EXPECT_NE(Loader()->ControllerStack(), nullptr);
}

TEST_F(StackLoaderTest, OnADeviceTheDeviceStackIsMade) {
    Application::SetPlatform(RuntimePlatform::Android);
    LoadArScene();
    SceneObject* stack = Loader()->ControllerStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->name(), "DeviceStack");
    auto* controller = stack->GetComponent<ARDeviceSessionController>();
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), controller->ARCamera());
    EXPECT_TRUE(AR::Framework().SessionRunning());
}

TEST_F(StackLoaderTest, CameraCacheReadsAsNoneOnceItsCameraIsDestroyed) {
    LoadArScene();
    Camera* camera = ARControllerStackLoader::GetArCamera();
    ASSERT_NE(camera, nullptr);
    Destroy(camera->sceneObject());
    runtime.Step();
    // The controller is still there, but its camera is gone: no camera, not a dangling one.
    EXPECT_NE(FindObjectOfType<ARDebugSessionController>(), nullptr);
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), nullptr);

    // Without the loader's cache, the lookup prefers a device controller.
    SceneObject* other = SceneObject::Create("OtherDevice");
    Camera* deviceCamera = SceneObject::Create("Cam", &other->transform())->AddComponent<Camera>();
    other->AddComponent<ARDeviceSessionController>()->arCamera.Reset(deviceCamera);
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), deviceCamera);
}

}  // namespace
