/*
 * Exercises ARDebugSessionController, which answers plane and hit questions from a debug camera
 * and a floor object in the scene. The fixture builds that small stack in code, with the floor on
 * layer 4, three units in front of the camera. One group of tests asks whether the floor is in
 * view, where the view ray meets it, and how items are moved or anchored to a hit. Two tests load
 * scene text to see how the floor mask is set up. The last group feeds keys and mouse moves
 * through the runtime's input and checks the camera pose after a counted number of frames.
 */
#include <cmath>

#include "SessionTestUtil.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARPlaneHit.h"
#include "platform/physics/Collider.h"

using namespace Engine;
using namespace AugmentedReality;

namespace {

class DebugSessionControllerTest : public SessionTest::SessionFixture {
protected:
    DebugSessionControllerTest() {
        EmptyScene();
        // The last heading outlives single ARPlaneHit objects, so it is cleared to keep one test's
        // camera turn out of the next.
        ARPlaneHit::ResetLastHeading();
        // The capture has to be open before AddComponent, as the message comes during creation;
        // the finding is kept in a flag because the capture ends with the constructor.
        Log::ScopedCapture capture;
        SceneObject* stack = SceneObject::Create("ARDebugStack");
        controller = stack->AddComponent<ARDebugSessionController>();
        createdLog = capture->Contains(LogLevel::Info, "ARDebugSessionController instantiated");
        camera = SceneObject::Create("DebugCamera", &stack->transform())->AddComponent<Camera>();
        plane = SceneObject::Create("DebugPlane", &stack->transform());
        plane->SetLayer(4);
        plane->transform().SetPosition({0, 0, 3});
        planeRenderer = plane->AddComponent<MeshRenderer>();
        plane->AddComponent<PlaneCollider>();
        controller->debugCamera.Reset(camera);
        controller->debugPlane.Reset(plane);
    }
    ARDebugSessionController* controller = nullptr;
    Camera* camera = nullptr;
    SceneObject* plane = nullptr;
    MeshRenderer* planeRenderer = nullptr;
    bool createdLog = false;
};

TEST_F(DebugSessionControllerTest, ReportsAnInitializingSessionAndTheWaterMask) {
    EXPECT_TRUE(createdLog);
    EXPECT_EQ(controller->GetARSystemState(), ARSystemState::SessionInitializing);
    EXPECT_EQ(static_cast<int>(controller->GetARSystemState()), 6);
    EXPECT_EQ(controller->floorLayerMask.value, 1u << 4);
    EXPECT_EQ(controller->ARCamera(), camera);
    Log::ScopedCapture log;
    controller->ShowPointCloud();
    controller->HidePointCloud();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "ShowPointCloud (not implemented)"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "HidePointCloud (not implemented)"));
}

TEST_F(DebugSessionControllerTest, DebugPlaneIsInSightWithinThirtyDegrees) {
    struct Case {
        float degrees;
        float distance;
        bool inSight;
    };
    // The 29.9 and 30.1 cases close in on the limit from both sides, and the distance of 300 shows
    // that the angle alone decides.
    const Case cases[] = {{0, 3, true},     {29, 3, true},     {29, 300, true},
                          {29.9f, 3, true}, {30.1f, 3, false}, {30.1f, 300, false},
                          {31, 3, false},   {90, 3, false},    {180, 3, false}};
    for (const Case& c : cases) {
        const float r = c.degrees * Math::Deg2Rad;
        // Puts the floor's origin at the given angle from +z, the direction the unturned camera
        // looks in: 90 degrees and distance 3 give x = 3, z = 0.
        plane->transform().SetPosition({c.distance * std::sin(r), 0, c.distance * std::cos(r)});
        EXPECT_EQ(controller->HasDetectedPlaneInsight(), c.inSight) << c.degrees;
    }
    controller->debugCamera.Reset();
    // Straight ahead again, so the missing camera is the one reason left for a false answer.
    plane->transform().SetPosition({0, 0, 3});
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());
}

TEST_F(DebugSessionControllerTest, PlaneHitsComeFromAPhysicsRayOfAtMostAHundredUnits) {
    // The floor turns about its own origin, which lies directly under the camera, so the ray meets
    // it at y = 0 whatever its rotation.
    plane->transform().SetPositionAndRotation({0, 0, 0},
                                              Math::Euler(0, 0, 10));  // slightly tilted floor
    camera->transform().SetPositionAndRotation({0, 5, 0}, Math::Euler(90, 0, 0));  // straight down
    SceneObject* blocker = SceneObject::Create("Blocker");  // on the default layer: ignored
    blocker->transform().SetPosition({0, 2, 0});
    blocker->AddComponent<BoxCollider>();

    std::shared_ptr<IARPlaneHit> hit;
    ASSERT_TRUE(controller->TryGetArPlaneHit(hit));
    EXPECT_NEAR(hit->HitPose().position.y, 0.0f, 1e-4f);
    // The rotation of the hit object, not the surface normal.
    EXPECT_TRUE(Math::Approximately(hit->HitPose().rotation, Math::Euler(0, 0, 10)));
    // A floor turned about its own up axis: the same surface normal, another rotation.
    for (const Quaternion& turned :
         {Math::Euler(0, 40, 0), Math::Euler(0, 0, 10) * Math::Euler(0, 70, 0)}) {
        plane->transform().SetRotation(turned);
        ASSERT_TRUE(controller->TryGetArPlaneHit(hit));
        EXPECT_TRUE(Math::Approximately(hit->HitPose().rotation, turned));
    }
    plane->transform().SetRotation(Math::Euler(0, 0, 10));
    EXPECT_EQ(hit->CameraPose().position, Vector3(0, 5, 0));

    camera->transform().SetPosition({0, 99.9f, 0});
    EXPECT_TRUE(controller->TryGetArPlaneHit(hit));
    camera->transform().SetPosition({0, 100.5f, 0});
    EXPECT_FALSE(controller->TryGetArPlaneHit(hit));
    // A miss clears the hit left by the successful call before it, so a caller cannot count on
    // keeping the last one.
    EXPECT_EQ(hit, nullptr);
}

TEST_F(DebugSessionControllerTest, EveryAttachMakesANewDebugAnchor) {
    SceneObject* item = SceneObject::Create("Item");
    auto first = std::make_shared<ARPlaneHit>(Pose{{1, 0, 2}, Math::Euler(0, 30, 0)}, *camera);
    auto second = std::make_shared<ARPlaneHit>(Pose{{-1, 0, 4}, Math::Euler(0, -30, 0)}, *camera);
    // The item starts away from the hit and still ends at local position 0 under the new anchor:
    // attaching takes it to the hit pose without a separate move beforehand.
    controller->AttachToReferencePoint(first, item->transform());
    Transform* anchor1 = item->transform().Parent();
    ASSERT_NE(anchor1, nullptr);
    EXPECT_EQ(anchor1->sceneObject()->name(), "DebugAnchor");
    EXPECT_EQ(anchor1->Position(), Vector3(1, 0, 2));
    EXPECT_EQ(item->transform().LocalPosition(), Vector3(0));
    EXPECT_TRUE(Math::Approximately(item->transform().Rotation(), Math::Euler(0, 30, 0)));

    controller->DetachFromReferencePoint();  // does nothing
    EXPECT_EQ(item->transform().Parent(), anchor1);
    controller->AttachToReferencePoint(second, item->transform());
    Transform* anchor2 = item->transform().Parent();
    EXPECT_NE(anchor2, anchor1);
    EXPECT_EQ(anchor2->sceneObject()->name(), "DebugAnchor");
    runtime.Step();
    EXPECT_FALSE(anchor1->sceneObject()->IsDestroyed());  // left in the scene
    EXPECT_EQ(anchor1->ChildCount(), 0u);
}

TEST_F(DebugSessionControllerTest, MovesAtOnceWithoutReparenting) {
    SceneObject* parent = SceneObject::Create("Holder");
    SceneObject* item = SceneObject::Create("Item", &parent->transform());
    // Turned before the hit is built from this camera, so the hit is made with the heading of 75
    // degrees that the last check expects.
    camera->transform().SetRotation(Math::Euler(40, 75, 0));
    auto hit = std::make_shared<ARPlaneHit>(Pose{{2, 0, 3}, Math::Euler(5, 0, 0)}, *camera);
    controller->MoveTransformToPose(item->transform(), hit, false);
    EXPECT_EQ(item->transform().Position(), Vector3(2, 0, 3));
    EXPECT_TRUE(Math::Approximately(item->transform().Rotation(), Math::Euler(5, 0, 0)));
    EXPECT_EQ(item->transform().Parent(), &parent->transform());
    // With true the item stays upright and takes the camera's heading alone: 75 degrees about y,
    // without the camera's pitch of 40 or the hit's tilt of 5.
    controller->MoveTransformToPose(item->transform(), hit, true);
    EXPECT_TRUE(Math::Approximately(item->transform().Rotation(), Math::Euler(0, 75, 0), 1e-2f));
}

TEST_F(DebugSessionControllerTest, PlanesShowAndHideThroughTheRenderer) {
    controller->HidePlanes();
    EXPECT_FALSE(planeRenderer->enabled());
    controller->ShowPlanes();
    EXPECT_TRUE(planeRenderer->enabled());
}

TEST_F(DebugSessionControllerTest, TheScenesMaskIsReplacedNotExtended) {
    // 257 is layers 8 and 0 (256 + 1). The expected result is 16, the Water bit alone; adding to
    // the mask would give 273.
    WriteScene("OtherLayers", R"({"objects": [{"name": "Stack", "components": [
        {"type": "ARDebugSessionController", "floorLayerMask": 257}]}]})");
    ASSERT_NE(runtime.scenes().LoadScene("OtherLayers"), nullptr);
    auto* loaded = FindObjectOfType<ARDebugSessionController>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->floorLayerMask.value, 1u << 4);
}

TEST_F(DebugSessionControllerTest, MissingWaterLayerWarnsAndLeavesTheMask) {
    // The name is cleared before the scene is loaded, because the loaded controller looks the
    // layer up while it is being set up.
    runtime.layers().SetLayerName(4, "");
    WriteScene("NoWater", R"({"objects": [{"name": "Stack", "components": [
        {"type": "ARDebugSessionController", "floorLayerMask": 256}]}]})");
    Log::ScopedCapture log;
    ASSERT_NE(runtime.scenes().LoadScene("NoWater"), nullptr);
    auto* loaded = FindObjectOfType<ARDebugSessionController>();
    // The fixture's own controller was created while Water still had its layer and got 16, so 256
    // is the loaded one's mask, kept as the scene gave it.
    EXPECT_EQ(loaded->floorLayerMask.value, 256u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"Water\""));
}

// A person steers the debug camera through the frame's input, as the window feeds it; the
// fixture's frames are 0.02 s long.
TEST_F(DebugSessionControllerTest, HeldKeysMoveTheCameraAlongItsHeadingAndTurnIt) {
    Transform& eye = camera->transform();
    eye.SetPositionAndRotation({0, 1.4f, 0}, Math::Euler(35, 90, 0));  // east, looking down
    runtime.Step();                                                    // the first-frame steps

    InputState& input = runtime.input();
    // A pressed key stays down over the following frames until it is released. 50 frames of 0.02 s
    // at one unit per second make 1 unit; the pitch of 35 degrees must not shorten or lower the
    // path.
    input.PressKey(Key::W);
    runtime.StepFrames(50);  // one second: a metre east, level, whatever the pitch
    SessionTest::ExpectNear(eye.Position(), {1, 1.4f, 0}, 1e-3f);
    input.ReleaseKey(Key::W);
    input.PressKey(Key::A);
    runtime.StepFrames(25);  // half a second left of east: north (+z)
    SessionTest::ExpectNear(eye.Position(), {1, 1.4f, 0.5f}, 1e-3f);
    input.ReleaseKey(Key::A);
    runtime.StepFrames(10);  // nothing held: the camera stays
    SessionTest::ExpectNear(eye.Position(), {1, 1.4f, 0.5f}, 1e-3f);

    // 25 frames at 90 degrees per second turn 45 degrees about each axis: heading 90 - 45 = 45,
    // pitch 35 - 45 = -10, which EulerAngles reports as 350.
    input.PressKey(Key::LeftArrow);
    input.PressKey(Key::UpArrow);
    runtime.StepFrames(25);  // half a second: 45 degrees left, 45 up
    input.ReleaseKey(Key::LeftArrow);
    input.ReleaseKey(Key::UpArrow);
    runtime.StepFrames(5);
    const Vector3 euler = Math::EulerAngles(eye.Rotation());
    EXPECT_NEAR(euler.y, 45.0f, 0.01f);
    EXPECT_NEAR(euler.x, 350.0f, 0.01f);  // 35 down, then 45 up: 10 up
    EXPECT_NEAR(euler.z, 0.0f, 0.01f);
    SessionTest::ExpectNear(eye.Position(), {1, 1.4f, 0.5f}, 1e-3f);  // turning does not move
}

TEST_F(DebugSessionControllerTest, ARightDragTurnsTheCameraUntilTheFloorIsInSight) {
    // Looking level and away from the floor plane (ahead at +z, below): not in sight.
    Transform& eye = camera->transform();
    eye.SetPositionAndRotation({0, 1.4f, 0}, Math::Euler(0, 180, 0));
    runtime.Step();
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());

    InputState& input = runtime.input();
    // Placed before the button goes down, so the drag is measured from here.
    input.WarpMousePosition({200, 300});
    input.PressMouseButton(1);
    // Dragged 720 pixels right over 8 frames: 180 degrees, now facing +z; then 100 pixels
    // down: 25 degrees down, towards the plane.
    for (int i = 1; i <= 8; ++i) {
        // Each frame moves 90 pixels at a quarter degree per pixel, which is 22.5 degrees; eight
        // of them turn 180.
        input.SetMousePosition({200.0f + 90.0f * static_cast<float>(i), 300});
        runtime.Step();
    }
    input.SetMousePosition({920, 200});
    runtime.Step();
    input.ReleaseMouseButton(1);
    // If it still counted, this jump of 920 pixels sideways would turn the camera by 230 degrees.
    input.SetMousePosition({0, 0});  // without the button a move turns nothing
    runtime.StepFrames(2);
    const Vector3 euler = Math::EulerAngles(eye.Rotation());
    EXPECT_NEAR(euler.y, 0.0f, 0.01f);
    EXPECT_NEAR(euler.x, 25.0f, 0.01f);
    // The floor's origin lies 1.4 below and 3 ahead, atan(1.4 / 3) = 25 degrees down, so the
    // camera now looks almost straight at it.
    EXPECT_TRUE(controller->HasDetectedPlaneInsight());
}

TEST_F(DebugSessionControllerTest, WithoutHandControlsAPoseSetElsewhereStays) {
    Transform& eye = camera->transform();
    // The roll of 30 degrees would be lost if idle frames rebuilt the rotation from heading and
    // pitch, and the exact comparison below would notice.
    const Quaternion rolled = Math::Euler(10, 20, 30);
    eye.SetPositionAndRotation({1, 2, 3}, rolled);
    runtime.input().PressKey(Key::Q);  // not a hand control
    runtime.input().PressMouseButton(0);
    runtime.input().SetMousePosition({50, 50});
    runtime.StepFrames(5);
    EXPECT_EQ(eye.Rotation(), rolled);
    EXPECT_EQ(eye.Position(), Vector3(1, 2, 3));
}

}  // namespace
