// The availability check and the device session controller on a back end that is not the
// simulated framework: a fake one (tests/platform/ar/FakeArFramework.h) drives them to an
// answer, to tracking, to a plane hit and an anchor.
#include "SessionTestUtil.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ARPlaneHit.h"
#include "bridge/ArAvailabilityChecker.h"
#include "tests/platform/ar/FakeArFramework.h"

using namespace Engine;
using namespace AugmentedReality;
using S = AR::SystemState;

namespace {

constexpr const char* kScene = R"({
  "objects": [
    {"name": "Shell", "components": [{"type": "ArAvailabilityChecker"}, {"type": "AR.Session", "enabled": false}]},
    {"name": "Stack",
     "components": [
       {"type": "AR.Session"},
       {"type": "ARDeviceSessionController", "sessionOrigin": "Stack/Origin", "planeManager": "Stack/Origin",
        "referencePointManager": "Stack/Origin", "arCamera": "Stack/Origin/ARCamera"}],
     "children": [{
       "name": "Origin",
       "components": [
         {"type": "AR.SessionOrigin", "camera": "Stack/Origin/ARCamera"},
         {"type": "AR.PlaneManager"}, {"type": "AR.ReferencePointManager"}],
       "children": [{"name": "ARCamera", "components": [{"type": "Camera"}]}]}]}]
})";

class OtherBackEndTest : public SessionTest::SessionFixture {
protected:
    OtherBackEndTest() {
        // The simulated device would answer "not available" and never track.
        Engine::AR::Device::Configure("unsupported");
        WriteScene("Main", kScene);
        EXPECT_NE(runtime.scenes().LoadScene("Main"), nullptr);
        checker = FindObjectOfType<ArAvailabilityChecker>();
        controller = FindObjectOfType<ARDeviceSessionController>();
    }

    std::shared_ptr<ArTest::FakeArFramework> fake = ArTest::FakeArFramework::InstallInto(runtime);
    ArAvailabilityChecker* checker = nullptr;
    ARDeviceSessionController* controller = nullptr;
};

TEST_F(OtherBackEndTest, AvailabilityCheckEndsWithTheBackEndsAnswer) {
    ASSERT_EQ(fake->sessions.size(), 1u);  // the stack's session
    Ref<AR::Session> checkSession = checker->GetComponent<AR::Session>();
    checker->StartCheck();
    EXPECT_EQ(fake->sessions.size(), 2u);
    fake->Report(S::CheckingAvailability);
    runtime.Step();
    EXPECT_FALSE(checker->CheckFinished());

    fake->Report(S::Ready);
    EXPECT_TRUE(checker->CheckFinished());
    EXPECT_TRUE(checker->IsAvailable());
    runtime.Step();
    EXPECT_EQ(checkSession.get(), nullptr);  // the check's session is gone
    ASSERT_EQ(fake->sessions.size(), 1u);
    EXPECT_EQ(fake->sessions[0], controller->GetComponent<AR::Session>());
    EXPECT_FALSE(AR::Simulation::Active());
}

TEST_F(OtherBackEndTest, ControllerTracksHitsAPlaneAndAnchorsToIt) {
    Camera* camera = controller->arCamera.get();
    camera->transform().SetPositionAndRotation({0, 1.5f, 0}, Math::Euler(40, 0, 0));
    EXPECT_EQ(controller->GetARSystemState(), S::None);
    fake->Report(S::SessionInitializing);
    runtime.Step();
    EXPECT_EQ(controller->GetARSystemState(), S::SessionInitializing);
    fake->Report(S::SessionTracking);
    EXPECT_EQ(controller->GetARSystemState(), S::SessionTracking);

    // The back end detects a floor plane where the aiming ray meets the floor.
    const Vector3 eye = camera->transform().Position();
    const Vector3 dir = Math::Normalize(camera->ViewportToWorldPoint({0.5f, 0.4f, 1.0f}) - eye);
    const Vector3 aim = eye + dir * (-eye.y / dir.y);
    const AR::TrackableId floorId{42};
    EXPECT_FALSE(controller->HasDetectedPlaneInsight());
    fake->Detect(
        AR::PlaneChange::Kind::Added,
        AR::PlaneData{floorId, Pose{aim, Math::Identity()}, {}, AR::TrackingState::Tracking});
    runtime.Step();
    ASSERT_NE(controller->planeManager->GetPlane(floorId), nullptr);
    EXPECT_TRUE(controller->HasDetectedPlaneInsight());

    AR::RaycastHit floorHit;
    floorHit.pose = Pose{aim, Math::Identity()};
    floorHit.distance = glm::length(aim - eye);
    floorHit.hitType = AR::TrackableType::PlaneWithinPolygon;
    floorHit.trackableId = floorId;
    std::shared_ptr<IARPlaneHit> hit;
    EXPECT_FALSE(controller->TryGetArPlaneHit(hit));  // the back end has no hit yet
    fake->raycastHits = {floorHit};
    ASSERT_TRUE(controller->TryGetArPlaneHit(hit));
    const Vector3 screen = camera->ViewportToScreenPoint({0.5f, 0.4f, 0.0f});
    EXPECT_EQ(fake->castScreenPoint, Vector2(screen.x, screen.y));
    EXPECT_EQ(fake->castMask, AR::TrackableType::PlaneWithinPolygon);
    SessionTest::ExpectNear(hit->HitPose().position, aim);

    SceneObject* item = SceneObject::Create("Item");
    controller->AttachToReferencePoint(hit, item->transform());
    AR::ReferencePoint* anchor = controller->CurrentReferencePoint();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(fake->anchorPlanes.at(anchor->trackableId().value), floorId);
    EXPECT_EQ(item->transform().Parent(), &anchor->transform());
    SessionTest::ExpectNear(item->transform().Position(), aim);
    // The back end moves its anchor: the item goes with it.
    fake->anchorPoses[anchor->trackableId().value] =
        Pose{aim + Vector3(0, 0.5f, 0), Math::Identity()};
    runtime.Step();
    SessionTest::ExpectNear(item->transform().Position(), aim + Vector3(0, 0.5f, 0));

    // The back end loses the plane: the controller's removal handler lets its object go.
    Ref<AR::Plane> plane = controller->planeManager->GetPlane(floorId);
    fake->Detect(AR::PlaneChange::Kind::Removed,
                 AR::PlaneData{floorId, {}, {}, AR::TrackingState::None});
    runtime.Step();
    EXPECT_EQ(plane.get(), nullptr);
    EXPECT_FALSE(AR::Simulation::Active());
}

}  // namespace
