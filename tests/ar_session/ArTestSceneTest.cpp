/*
 * Loads the repository's own AR scene files and checks that the stack loader builds a working AR
 * setup for the platform in force. The fixture rewrites the files as test scenes and leaves
 * loading to the tests, since the platform has to be chosen first. Without a platform change the
 * debug stack answers from its debug plane; on Android the device stack works against the
 * simulated AR framework. Both are taken from a detected plane to a hit on the floor at height 0.
 */
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

#include "SessionTestUtil.h"
#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "platform/ar/CameraComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/SourceDir.h"

using namespace Engine;
using namespace AugmentedReality;

namespace {

// The repository's AR test scene, with the project's layers and tags: its AR stack loader
// with the stack templates of the AR flow it instances (the flow's director, item and panels
// belong to upper layers and are left out), and a cube to place.
class ArTestSceneTest : public SessionTest::SessionFixture {
protected:
    ArTestSceneTest() {
        Engine::RegisterUiTypes(runtime.types());
        Engine::RegisterUiEventTypes(runtime.types());
        const std::filesystem::path scenes = TestSupport::SourceDir() / "scenes";
        runtime.LoadProjectSettings(scenes / "project.json");
        std::ifstream flow(scenes / "ArFlow.json");
        // The scene must keep the name ArFlow, because the object kept below refers to its
        // template as ArFlow#ARControllerStackLoader. A file that could not be opened makes parse
        // throw, so the test fails here in the fixture.
        WriteScene("ArFlow", nlohmann::json::parse(flow).dump());
        std::ifstream in(scenes / "AR_Test.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        nlohmann::json objects = nlohmann::json::array();
        // An object without a template key yields the empty string here, so it is skipped and does
        // not throw.
        for (const auto& o : scene["objects"])
            if (o.value("template", "") == "ArFlow#ARControllerStackLoader") objects.push_back(o);
        objects.push_back(nlohmann::json::parse(R"({"name": "PlaceableCube",
            "components": [{"type": "MeshRenderer", "mesh": "Cube"}, {"type": "BoxCollider"}]})"));
        // Replaces the object list alone; the scene's other top-level entries are written back as
        // read.
        scene["objects"] = objects;
        WriteScene("AR_Test", scene.dump());
    }
};

TEST_F(ArTestSceneTest, ProjectSettingsNameTheLayersAndTags) {
    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(NameToLayer("POI"), 8);
    EXPECT_EQ(LayerToName(9), "ItemFloor");
    EXPECT_GE(NameToLayer("ShadowCaster"), 10);
    EXPECT_TRUE(runtime.layers().IsTagDefined("Character"));
    EXPECT_TRUE(runtime.layers().IsTagDefined("blurcollider"));
}

TEST_F(ArTestSceneTest, EditorStackAimsAtTheDebugPlane) {
    ASSERT_NE(runtime.scenes().LoadScene("AR_Test"), nullptr);
    auto* controller = FindObjectOfType<ARDebugSessionController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->debugPlane->layer(), NameToLayer("Water"));
    EXPECT_EQ(ARControllerStackLoader::GetArCamera(), controller->ARCamera());
    EXPECT_NE(controller->ARCamera()->GetComponent<CameraHelper::ClipPlaneOptimizer>(), nullptr);
    runtime.Step();
    EXPECT_TRUE(controller->HasDetectedPlaneInsight());
    std::shared_ptr<IARPlaneHit> hit;
    ASSERT_TRUE(controller->TryGetArPlaneHit(hit));
    EXPECT_NEAR(hit->HitPose().position.y, 0.0f, 1e-4f);

    // The cube can be placed on the hit and anchored there.
    SceneObject* cube = nullptr;
    for (SceneObject* o : runtime.scenes().GetActiveScene()->GetRootObjects()) {
        if (o->name() == "PlaceableCube") cube = o;
    }
    ASSERT_NE(cube, nullptr);
    controller->MoveTransformToPose(cube->transform(), hit, true);
    controller->AttachToReferencePoint(hit, cube->transform());
    EXPECT_EQ(cube->transform().Parent()->sceneObject()->name(), "DebugAnchor");
    // Parenting to the new anchor must not shift the cube off the hit.
    SessionTest::ExpectNear(cube->transform().Position(), hit->HitPose().position);
}

TEST_F(ArTestSceneTest, DeviceStackRunsTheSimulatedFramework) {
    // Set before LoadScene: the platform decides which stack the loader instances, and the search
    // below must find no debug controller.
    Application::SetPlatform(RuntimePlatform::Android);
    ASSERT_NE(runtime.scenes().LoadScene("AR_Test"), nullptr);
    auto* controller = FindObjectOfType<ARDeviceSessionController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->sessionOrigin && controller->planeManager &&
                controller->referencePointManager && controller->pointCloudManager &&
                controller->arCamera);
    EXPECT_EQ(FindObjectOfType<ARDebugSessionController>(true), nullptr);
    ASSERT_TRUE(runtime.StepUntil(
        [&] { return controller->GetARSystemState() == AR::SystemState::SessionTracking; }, 30));

    // The device stands 1.4 m above the floor, looking 35 degrees down; a floor appears.
    AR::Simulation::SetDevicePose(Pose{{0, 1.4f, 0}, Math::Euler(35, 0, 0)});
    AR::PlaneSpec floor;
    // From 1.4 m up, a view 35 degrees down meets the floor 1.4 / tan 35 = 2.0 m ahead, the middle
    // of this plane, whose boundary reaches from z = 0 to z = 4.
    floor.pose.position = {0, 0, 2};  // straight ahead along the camera's view
    floor.boundary = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    // The floor is merely described so far; it counts once AddPlane has handed it to the
    // simulation and a frame has run.
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());
    AR::Simulation::AddPlane(*controller->planeManager, floor);
    runtime.Step();
    EXPECT_TRUE(controller->HasDetectedPlaneInsight());
    std::shared_ptr<IARPlaneHit> hit;
    ASSERT_TRUE(controller->TryGetArPlaneHit(hit));
    EXPECT_NEAR(hit->HitPose().position.y, 0.0f, 1e-4f);
    controller->HidePlanes();
    controller->ShowPlanes();
    // Opacity is read after 0.3 s and not at once, so a fade-in has time to end; the hide just
    // before must not leave the plane partly transparent.
    runtime.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(controller->planeManager->trackables()
                        .at(0)
                        ->GetComponent<MeshRenderer>()
                        ->sharedMaterial()
                        ->color()
                        .a,
                    1.0f);
}

}  // namespace
