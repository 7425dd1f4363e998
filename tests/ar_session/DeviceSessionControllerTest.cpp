/*
 * Drives a device session controller through a simulated AR framework and checks its handling of
 * planes, hits, anchors, fades and point clouds. The fixture loads a small JSON scene and takes
 * the controller and its collaborators from it. Tests that need planes first wait for tracking,
 * then add a plane and step the runtime before asking the controller about it. Simulation switches
 * play the framework's refusals and losses. The movement tests skip the wait, because they build
 * their hits by hand.
 */
#include <cmath>

#include "SessionTestUtil.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ARPlaneHit.h"

using namespace Engine;
using namespace AugmentedReality;
using S = AR::SystemState;

namespace {

// Paths such as Stack/Origin/ARCamera name objects by their place in the hierarchy, so moving or
// renaming one means updating its references too. The plane material starts with alpha 0, the
// invisible state the fade test begins from.
constexpr const char* kStack = R"({
  "objects": [{
    "name": "Stack",
    "components": [
      {"type": "AR.Session"},
      {"type": "ARDeviceSessionController", "sessionOrigin": "Stack/Origin", "pointCloudManager": "Stack/Origin",
       "planeManager": "Stack/Origin", "referencePointManager": "Stack/Origin", "arCamera": "Stack/Origin/ARCamera"}],
    "children": [{
      "name": "Origin",
      "components": [
        {"type": "AR.SessionOrigin", "camera": "Stack/Origin/ARCamera"},
        {"type": "AR.PlaneManager", "planePrefab": "Plane"},
        {"type": "AR.PointCloudManager", "pointCloud": "Stack/Origin/Cloud"},
        {"type": "AR.ReferencePointManager"}],
      "children": [
        {"name": "ARCamera", "components": [{"type": "Camera"}]},
        {"name": "Cloud", "components": [{"type": "AR.PointCloud"}]}]}]}],
  "templates": {"Plane": {"name": "Plane", "components": [
    {"type": "AR.Plane"}, {"type": "MeshRenderer", "material": {"name": "PlaneMat", "color": [1, 1, 1, 0]}}]}}
})";

class DeviceSessionControllerTest : public SessionTest::SessionFixture {
protected:
    // Managers, origin and camera are read through the controller's own references, so the tests
    // act on the same objects it uses. EXPECT is used because GoogleTest's ASSERT macros return
    // from the function and cannot be used in a constructor.
    DeviceSessionControllerTest() {
        WriteScene("Stack", kStack);
        // The reset is a static call, so the heading belongs to the class and could otherwise
        // carry over from an earlier test in the same process.
        ARPlaneHit::ResetLastHeading();
        Scene* scene = runtime.scenes().LoadScene("Stack");
        EXPECT_NE(scene, nullptr);
        controller = FindObjectOfType<ARDeviceSessionController>();
        planes = controller->planeManager.get();
        anchors = controller->referencePointManager.get();
        origin = controller->sessionOrigin.get();
        camera = controller->arCamera.get();
    }
    void Track() {
        ASSERT_TRUE(
            runtime.StepUntil([] { return AR::Framework().State() == S::SessionTracking; }, 30));
    }
    // A square floor plane of the given size around a point at y = 0.
    AR::TrackableId Floor(const Vector3& center, float size) {
        AR::PlaneSpec spec;
        spec.pose.position = center;
        const float h = size * 0.5f;
        // Corners are relative to the plane's centre: size 2 gives h = 1 and corners from (-1, -1)
        // to (1, 1). Callers step the runtime before they ask about the new plane.
        spec.boundary = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        return AR::Simulation::AddPlane(*planes, spec);
    }
    // Where the aiming ray (viewport 0.5, 0.4) of a camera at (0, 1.5, 0) looking 40 degrees
    // down meets the floor.
    Vector3 AimAtFloor() {
        camera->transform().SetPositionAndRotation({0, 1.5f, 0}, Math::Euler(40, 0, 0));
        const Vector3 eye = camera->transform().Position();
        const Vector3 through = camera->ViewportToWorldPoint({0.5f, 0.4f, 1.0f});
        const Vector3 dir = Math::Normalize(through - eye);
        // Scales the ray until its height reaches zero. dir.y is negative when looking down, so
        // with the eye at 1.5 and, say, dir.y = -0.75 the factor is 2 and y becomes 1.5 - 1.5 = 0.
        return eye + dir * (-eye.y / dir.y);
    }
    // Centres a 2 by 2 plane on the aiming point, which leaves 1 unit to each edge, and keeps its
    // id in floorId for tests that compare or remove it. The camera stays in the aiming pose, so
    // later calls aim at the same point.
    std::shared_ptr<IARPlaneHit> HitOnFloor() {
        const Vector3 aim = AimAtFloor();
        floorId = Floor(aim, 2.0f);
        runtime.Step();
        std::shared_ptr<IARPlaneHit> hit;
        EXPECT_TRUE(controller->TryGetArPlaneHit(hit));
        return hit;
    }

    ARDeviceSessionController* controller = nullptr;
    AR::PlaneManager* planes = nullptr;
    AR::ReferencePointManager* anchors = nullptr;
    AR::SessionOrigin* origin = nullptr;
    Camera* camera = nullptr;
    AR::TrackableId floorId;
};

TEST_F(DeviceSessionControllerTest, StatePollingFollowsTheFramework) {
    std::vector<S> polled;
    for (int i = 0; i < 8; ++i) {
        // The state is read before the step, so entry i is the state after i steps and entry 0 the
        // one the fixture leaves. Tracking first shows at index 6.
        polled.push_back(controller->GetARSystemState());
        runtime.Step();
    }
    EXPECT_EQ(polled,
              (std::vector<S>{S::CheckingAvailability, S::CheckingAvailability, S::Ready,
                              S::SessionInitializing, S::SessionInitializing,
                              S::SessionInitializing, S::SessionTracking, S::SessionTracking}));
}

TEST_F(DeviceSessionControllerTest, PlaneInSightLooksOnlyAtTheFirstTrackedPlane) {
    Track();
    // Gives a point 3 units away at the given angle from the camera's forward axis. Camera and
    // point share y = -1, so at(0) is (0, -1, 3) and at(90) is (3, -1, 0).
    auto at = [](float degrees) {
        return Vector3(3 * std::sin(degrees * Math::Deg2Rad), -1.0f,
                       3 * std::cos(degrees * Math::Deg2Rad));
    };
    camera->transform().SetPositionAndRotation({0, -1, 0},
                                               Math::Identity());  // level with the planes
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());           // no planes

    // The order matters: the 50-degree plane is added first and so comes first among the tracked
    // planes. It fails the 45-degree limit and keeps the 44-degree plane, which would pass, from
    // being looked at.
    const AR::TrackableId outside = Floor(at(50), 1);
    const AR::TrackableId inside = Floor(at(44), 1);
    runtime.Step();
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());  // the first tracked plane is out of sight

    AR::Simulation::SetPlaneTrackingState(*planes, outside, AR::TrackingState::Limited);
    runtime.Step();
    EXPECT_TRUE(
        controller->HasDetectedPlaneInsight());  // now the 44-degree plane is the first tracked one

    AR::Simulation::SetPlaneTrackingState(*planes, inside, AR::TrackingState::Limited);
    runtime.Step();
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());  // none tracks

    AR::Simulation::SetPlaneTrackingState(*planes, inside, AR::TrackingState::Tracking);
    // The scaling puts the plane 60 units away and the offset restores its height: -1 * 20 + 19 =
    // -1. It therefore stays level with the camera at exactly 46 degrees.
    AR::Simulation::MovePlane(*planes, inside,
                              Pose{at(46) * 20.0f + Vector3(0, 19, 0), Math::Identity()});
    runtime.Step();
    EXPECT_FALSE(
        controller->HasDetectedPlaneInsight());  // beyond 45 degrees, whatever the distance

    // The limit is read on each call, so 46 degrees passes under 60 with no step in between.
    controller->scanningHitAngle = 60.0f;
    EXPECT_TRUE(controller->HasDetectedPlaneInsight());

    AR::Simulation::SetTrackingLost(true);  // tracked planes read as limited
    runtime.Step();
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());
}

TEST_F(DeviceSessionControllerTest, AimingPointHitsOnlyInsideThePlanePolygon) {
    Track();
    const Vector3 aim = AimAtFloor();
    // The plane's polygon lies beside the aiming point: a miss, even though the centre of
    // the screen may look at it.
    const AR::TrackableId id = Floor(aim + Vector3(1.2f, 0, 0), 2.0f);
    runtime.Step();
    // The hit starts out filled, so the null check below proves that a failed call clears it
    // rather than leaving it untouched.
    std::shared_ptr<IARPlaneHit> hit = std::make_shared<ARPlaneHit>(Pose{}, *camera);
    EXPECT_FALSE(controller->TryGetArPlaneHit(hit));
    EXPECT_EQ(hit, nullptr);

    // The near edge is now at 0.8 - 1 = -0.2, which puts the aiming point inside the polygon. The
    // reported position is where the ray meets the plane, not the plane's centre.
    AR::Simulation::MovePlane(*planes, id, Pose{aim + Vector3(0.8f, 0, 0), Math::Identity()});
    runtime.Step();
    ASSERT_TRUE(controller->TryGetArPlaneHit(hit));
    auto* device = dynamic_cast<ARDevicePlaneHit*>(hit.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Hit().trackableId, id);
    SessionTest::ExpectNear(hit->HitPose().position, aim, 1e-3f);
    EXPECT_EQ(hit->CameraPose().position, camera->transform().Position());

    // A failed call right after a successful one leaves the caller's hit empty.
    camera->transform().SetRotation(Math::Euler(-40, 0, 0));  // looking up
    EXPECT_FALSE(controller->TryGetArPlaneHit(hit));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(DeviceSessionControllerTest, RayCastReportingSuccessWithoutHitsIsAFailure) {
    Track();
    std::shared_ptr<IARPlaneHit> hit = HitOnFloor();
    ASSERT_NE(hit, nullptr);
    // The ray cast now reports success with an empty list, so its return value alone is not enough
    // to go by.
    AR::Simulation::SetRaycastSucceedsWithoutHits(true);
    EXPECT_FALSE(controller->TryGetArPlaneHit(hit));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(DeviceSessionControllerTest, AnchorsToThePlaneThenFreeThenStaysUnderTheTrackablesParent) {
    Track();
    std::shared_ptr<IARPlaneHit> hit = HitOnFloor();
    ASSERT_NE(hit, nullptr);
    SceneObject* item = SceneObject::Create("Item");
    item->transform().SetPositionAndRotation({5, 5, 5}, Math::Euler(0, 45, 0));
    Log::ScopedCapture log;

    controller->AttachToReferencePoint(hit, item->transform());
    AR::ReferencePoint* planeAnchor = controller->CurrentReferencePoint();
    ASSERT_NE(planeAnchor, nullptr);
    EXPECT_EQ(planeAnchor->attachedPlaneId(), floorId);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Attached object to plane (reference point)"));
    EXPECT_EQ(item->transform().Parent(), &planeAnchor->transform());
    EXPECT_EQ(item->transform().LocalPosition(), Vector3(0));
    EXPECT_TRUE(Math::Approximately(item->transform().LocalRotation(), Math::Identity()));
    SessionTest::ExpectNear(item->transform().Position(), hit->HitPose().position);

    // The plane goes: the next attach releases the old anchor and makes a free one.
    AR::Simulation::RemovePlane(*planes, floorId);
    // The step lets the removal come through first. The same hit is then used again although its
    // plane is gone, and the attach falls back to an anchor without a plane id.
    runtime.Step();
    controller->AttachToReferencePoint(hit, item->transform());
    AR::ReferencePoint* freeAnchor = controller->CurrentReferencePoint();
    ASSERT_NE(freeAnchor, nullptr);
    EXPECT_NE(freeAnchor, planeAnchor);
    EXPECT_FALSE(freeAnchor->attachedPlaneId().IsValid());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Attached object to reference point"));
    // Checked before the next step, while the old anchor is only marked for destruction and its
    // pointer can still be followed.
    EXPECT_TRUE(planeAnchor->sceneObject()->IsDestroyPending());
    EXPECT_EQ(item->transform().Parent(), &freeAnchor->transform());

    // Both refused: the item stays where it is, under the trackables parent.
    AR::Simulation::Refusals().planeAttachments = true;
    AR::Simulation::Refusals().freeAnchors = true;
    item->transform().SetPosition({1, 2, 3});
    const Quaternion rotation = item->transform().Rotation();
    controller->AttachToReferencePoint(hit, item->transform());
    EXPECT_EQ(controller->CurrentReferencePoint(), nullptr);
    EXPECT_EQ(item->transform().Parent(), origin->trackablesParent());
    SessionTest::ExpectNear(item->transform().Position(), {1, 2, 3});
    EXPECT_TRUE(Math::Approximately(item->transform().Rotation(), rotation));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "could not be attached to a reference point"));
    // Gives the released free anchor time to go; an item still parented to it would be lost with
    // it.
    runtime.Step();
    EXPECT_FALSE(item->IsDestroyPending());
}

TEST_F(DeviceSessionControllerTest, DetachMovesEveryChildOutBeforeTheAnchorGoes) {
    Track();
    std::shared_ptr<IARPlaneHit> hit = HitOnFloor();
    SceneObject* item = SceneObject::Create("Item");
    controller->AttachToReferencePoint(hit, item->transform());
    // A Ref reads as null once its object is destroyed, which the test uses at the end to see that
    // the anchor is gone.
    Ref<AR::ReferencePoint> anchor = controller->CurrentReferencePoint();
    // A second child that the controller did not attach itself: detaching has to move out all
    // children, not just the item it knows.
    SceneObject* extra = SceneObject::Create("Extra", &anchor->transform());
    extra->transform().SetLocalPosition({0, 1, 0});
    const Vector3 extraWorld = extra->transform().Position();

    // With removals refused the children still leave, but the anchor stays current, so a later
    // detach can try again.
    AR::Simulation::Refusals().removals = true;
    controller->DetachFromReferencePoint();
    EXPECT_EQ(controller->CurrentReferencePoint(), anchor.get());  // kept after a refused removal
    EXPECT_EQ(item->transform().Parent(), origin->trackablesParent());
    EXPECT_EQ(extra->transform().Parent(), origin->trackablesParent());
    SessionTest::ExpectNear(extra->transform().Position(), extraWorld);

    item->transform().SetParent(&anchor->transform(), true);
    extra->transform().SetParent(&anchor->transform(), true);
    AR::Simulation::Refusals().removals = false;
    controller->DetachFromReferencePoint();
    EXPECT_EQ(controller->CurrentReferencePoint(), nullptr);
    EXPECT_FALSE(anchor->sceneObject()->activeSelf());
    runtime.Step();
    EXPECT_EQ(anchor.get(), nullptr);
    EXPECT_FALSE(item->IsDestroyed());
    EXPECT_FALSE(extra->IsDestroyed());
    EXPECT_EQ(item->transform().Parent(), origin->trackablesParent());
    controller->DetachFromReferencePoint();  // nothing to release
}

TEST_F(DeviceSessionControllerTest, MovingCoversHalfTheRemainingDistanceAndTurnEachCall) {
    const Quaternion target = Math::Euler(0, 80, 0);
    auto hit = std::make_shared<ARPlaneHit>(Pose{{0, 0, 2}, target}, *camera);
    SceneObject* item = SceneObject::Create("Item");
    item->transform().SetPositionAndRotation({4, 0, 10}, Math::Identity());
    const float startDistance = glm::length(Vector3(4, 0, 8));
    // The item starts (4, 0, 8) from the target, about 8.94 units, so the calls leave 4.47, 2.24
    // and so on down to 0.14. The turn shrinks likewise from 80 degrees to 40, 20, 10, 5, 2.5 and
    // 1.25.
    for (int n = 1; n <= 6; ++n) {
        controller->MoveTransformToPose(item->transform(), hit, false);
        EXPECT_NEAR(glm::length(item->transform().Position() - Vector3(0, 0, 2)),
                    startDistance * std::pow(0.5f, static_cast<float>(n)), 1e-4f);
        EXPECT_NEAR(Math::Angle(item->transform().Rotation(), target),
                    80.0f * std::pow(0.5f, static_cast<float>(n)), 1e-2f);
    }
    EXPECT_EQ(item->transform().Parent(), origin->trackablesParent());
}

TEST_F(DeviceSessionControllerTest, RotationTakesTheShortArcWhateverTheQuaternionsSign) {
    const Quaternion turned = Math::Euler(0, 20, 0);
    // Interpolating towards the negated quaternion as it stands would go the long way round: half
    // of 340 degrees, ending at -170 instead of 10.
    const Quaternion negated(-turned.w, -turned.x, -turned.y, -turned.z);  // the same rotation
    auto hit = std::make_shared<ARPlaneHit>(Pose{{0, 0, 0}, negated}, *camera);
    SceneObject* item = SceneObject::Create("Item");
    controller->MoveTransformToPose(item->transform(), hit, false);
    EXPECT_TRUE(Math::Approximately(item->transform().Rotation(), Math::Euler(0, 10, 0), 1e-2f));
}

TEST_F(DeviceSessionControllerTest, MovingWithAlignmentFacesTheCamerasHeading) {
    camera->transform().SetRotation(Math::Euler(45, -30, 0));
    auto hit = std::make_shared<ARPlaneHit>(Pose{{0, 0, 2}, Math::Euler(10, 0, 0)}, *camera);
    SceneObject* item = SceneObject::Create("Item");
    // The item already faces the camera's yaw of -30, so half a turn towards the aligned pose
    // leaves it in place. Any leftover of the camera's 45-degree pitch or the hit's 10-degree tilt
    // would move it.
    item->transform().SetRotation(Math::Euler(0, -30, 0));
    controller->MoveTransformToPose(item->transform(), hit, true);
    // The alignment is written into the hit itself, not just applied to the item.
    EXPECT_TRUE(Math::Approximately(hit->HitPose().rotation, Math::Euler(0, -30, 0), 1e-2f));
    EXPECT_TRUE(Math::Approximately(item->transform().Rotation(), Math::Euler(0, -30, 0), 1e-2f));
}

TEST_F(DeviceSessionControllerTest, PlanesFadeThroughTheSharedTemplateMaterial) {
    Track();
    Floor({0, -1, 2}, 1);
    runtime.Step();
    auto material = planes->planePrefabObject()->GetComponent<MeshRenderer>()->sharedMaterial();
    auto* planeRenderer = planes->trackables().at(0)->GetComponent<MeshRenderer>();
    EXPECT_EQ(planeRenderer->sharedMaterial(), material);

    controller->ShowPlanes();
    runtime.StepSeconds(0.1);
    const float midway = material->color().a;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    runtime.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(material->color().a, 1.0f);

    // A completed hide ends with the manager enabled.
    planes->SetEnabled(false);
    controller->HidePlanes();
    runtime.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(planeRenderer->sharedMaterial()->color().a, 0.0f);
    EXPECT_TRUE(planes->enabled());

    // A hide cut short by a show stops where it is and never runs its callback.
    controller->ShowPlanes();
    runtime.StepSeconds(0.4);
    controller->HidePlanes();
    runtime.StepSeconds(0.1);
    const float cut = material->color().a;
    EXPECT_LT(cut, 1.0f);
    controller->ShowPlanes();
    // A completed hide enables the manager, so leaving it disabled here works as a detector: if
    // the cut hide's callback still ran, the last check would find it on.
    planes->SetEnabled(false);
    runtime.Step();
    EXPECT_GE(material->color().a, cut);
    runtime.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(material->color().a, 1.0f);
    EXPECT_FALSE(planes->enabled());

    // A show cut short by a hide: the fade-in goes no further, the planes end hidden.
    controller->HidePlanes();
    runtime.StepSeconds(0.4);
    // Counted after the hide has finished, as the baseline against which one running fade shows up
    // as one more.
    const std::size_t idle = tweens.ActiveCount();
    controller->ShowPlanes();
    runtime.StepSeconds(0.1);
    const float shown = material->color().a;
    EXPECT_GT(shown, 0.0f);
    controller->HidePlanes();
    EXPECT_EQ(tweens.ActiveCount(), idle + 1);  // the hide alone: the fade-in was killed
    float previous = shown;
    // Checking each frame catches a leftover fade-in pushing alpha up against the hide, which the
    // final value alone could miss.
    for (int frame = 0; frame < 25; ++frame) {  // 0.5 s: past the ends of both fades
        runtime.Step();
        EXPECT_LE(material->color().a, previous) << "frame " << frame;
        previous = material->color().a;
    }
    EXPECT_FLOAT_EQ(material->color().a, 0.0f);
}

TEST_F(DeviceSessionControllerTest, PointCloudIsShownAndHiddenWithItsManager) {
    AR::PointCloudManager* cloudManager = controller->pointCloudManager.get();
    SceneObject* cloud = cloudManager->pointCloud->sceneObject();
    controller->HidePointCloud();
    EXPECT_FALSE(cloud->activeSelf());
    EXPECT_FALSE(cloudManager->enabled());
    controller->ShowPointCloud();
    EXPECT_TRUE(cloud->activeSelf());
    EXPECT_TRUE(cloudManager->enabled());
    // Clears only the controller's reference; the manager and its cloud stay in the scene.
    controller->pointCloudManager.Reset();
    controller->HidePointCloud();  // no manager: nothing happens
    EXPECT_TRUE(cloud->activeSelf());
}

TEST_F(DeviceSessionControllerTest, RemovedPlanesAreDestroyedUntilTheControllerGoes) {
    Track();
    const AR::TrackableId a = Floor({0, -1, 2}, 1);
    const AR::TrackableId b = Floor({0, -1, 4}, 1);
    runtime.Step();
    Ref<AR::Plane> planeA = planes->GetPlane(a);
    Ref<AR::Plane> planeB = planes->GetPlane(b);
    planeA->destroyOnRemoval = false;  // the manager keeps it; the controller's handler does not
    planeB->destroyOnRemoval = false;
    EXPECT_EQ(planes->planesRemoved.ListenerCount(), 1u);

    AR::Simulation::RemovePlane(*planes, a);
    runtime.Step();
    EXPECT_EQ(planeA.get(), nullptr);

    // The handler is gone after the following step. Plane b then survives its removal, since
    // neither the manager nor a handler destroys it.
    Destroy(controller);
    runtime.Step();
    EXPECT_EQ(planes->planesRemoved.ListenerCount(), 0u);
    AR::Simulation::RemovePlane(*planes, b);
    runtime.StepFrames(2);
    EXPECT_NE(planeB.get(), nullptr);
}

}  // namespace
