// The AR components against a back end that is not the simulated framework.
#include <gtest/gtest.h>

#include <stdexcept>

#include "FakeArFramework.h"
#include "platform/ar/ArSystem.h"
#include "platform/ar/CameraComponents.h"
#include "platform/ar/Planes.h"
#include "platform/ar/ReferencePoints.h"
#include "platform/ar/Session.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

using namespace Engine;
using Kind = AR::PlaneChange::Kind;
using S = AR::SystemState;

namespace {

// Sets up an origin with plane and reference point managers and a camera, on a runtime whose
// framework is the fake. It creates no session, so a test that wants one adds it.
class OtherBackEndTest : public ::testing::Test {
protected:
    OtherBackEndTest() {
        RegisterRenderTypes(runtime.types());
        AR::RegisterArTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        SceneObject* o = SceneObject::Create("Origin");
        origin = o->AddComponent<AR::SessionOrigin>();
        planes = o->AddComponent<AR::PlaneManager>();
        anchors = o->AddComponent<AR::ReferencePointManager>();
        camera = SceneObject::Create("ARCamera", &o->transform())->AddComponent<Camera>();
        origin->camera.Reset(camera);
    }
    // A level plane with no boundary, tracked at the given place; tests that need a size set the
    // boundary themselves.
    static AR::PlaneData Floor(std::uint64_t id, const Vector3& at) {
        return AR::PlaneData{
            AR::TrackableId{id}, Pose{at, Math::Identity()}, {}, AR::TrackingState::Tracking};
    }

    Runtime runtime{std::make_unique<SteppedClock>(1.0 / 60.0)};
    // Must stay below the runtime, which its initializer uses. As a member it is also ready before
    // the constructor body runs, so the fake is installed before any AR component exists that
    // could call for a framework.
    std::shared_ptr<ArTest::FakeArFramework> fake = ArTest::FakeArFramework::InstallInto(runtime);
    AR::SessionOrigin* origin = nullptr;
    AR::PlaneManager* planes = nullptr;
    AR::ReferencePointManager* anchors = nullptr;
    Camera* camera = nullptr;
};

TEST_F(OtherBackEndTest, TheRuntimeRunsTheInstalledFrameworkAndNoSimulation) {
    EXPECT_EQ(&AR::Framework(), fake.get());
    EXPECT_FALSE(AR::Simulation::Active());
    // With another back end installed, the simulation's controls throw instead of quietly doing
    // nothing.
    EXPECT_THROW(AR::Simulation::SetTrackingLost(true), std::logic_error);
    EXPECT_THROW(AR::Simulation::AddPlane(*planes, {}), std::logic_error);
    // The runtime's framework cannot be replaced, not even by another of the same class.
    EXPECT_THROW(AR::InstallFramework(runtime, std::make_shared<ArTest::FakeArFramework>()),
                 std::logic_error);

    // A runtime that has used its framework has the simulated one and keeps it.
    Runtime other;
    // The same call gave false above: it now answers for `other`, the runtime made last, which had
    // no framework installed. The install below is refused for that reason.
    EXPECT_TRUE(AR::Simulation::Active());
    EXPECT_THROW(AR::InstallFramework(other, std::make_shared<ArTest::FakeArFramework>()),
                 std::logic_error);
}

TEST_F(OtherBackEndTest, SessionsAndParticipantsGoToTheBackEnd) {
    auto* session = SceneObject::Create("Session")->AddComponent<AR::Session>();
    // Adding the component is enough to reach the back end; no frame has run yet. Reset and
    // disabling below take effect just as directly.
    EXPECT_EQ(fake->sessions, std::vector<AR::Session*>{session});
    session->Reset();
    EXPECT_EQ(fake->resets, 1);
    session->SetEnabled(false);
    EXPECT_TRUE(fake->sessions.empty());

    // Enlisted in step order whatever the order of enabling.
    auto* feed = camera->sceneObject()->AddComponent<AR::CameraFrameFeed>();
    auto* driver = camera->sceneObject()->AddComponent<AR::CameraPoseDriver>();
    // They were enabled as planes, anchors, feed, driver. The driver still comes first, so the
    // camera has its new pose before the others run, and the feed comes last.
    const std::vector<AR::FrameParticipant*> expected = {driver, planes, anchors, feed};
    EXPECT_EQ(fake->participants.list(), expected);
    planes->SetEnabled(false);
    runtime.Step();
    EXPECT_TRUE(fake->askedForPlanes.empty());  // a disabled manager does not ask
    // Enabling enlists the manager again, and the one step that follows gives exactly one request.
    planes->SetEnabled(true);
    runtime.Step();
    EXPECT_EQ(fake->askedForPlanes, std::vector<const AR::PlaneManager*>{planes});
}

TEST_F(OtherBackEndTest, CameraFollowsTheBackEndsPoseAndLightWhileTracking) {
    camera->sceneObject()->AddComponent<AR::CameraPoseDriver>();
    auto* feed = camera->sceneObject()->AddComponent<AR::CameraFrameFeed>();
    std::vector<AR::CameraFrame> frames;
    auto listener =
        feed->frameReceived.AddListener([&](const AR::CameraFrame& f) { frames.push_back(f); });
    fake->cameraPose = Pose{{0, 1.2f, 0.3f}, Math::Euler(10, 20, 0)};
    fake->light.averageBrightness = 0.7f;

    // No session component exists in this test, so the fake's SessionRunning() stays false. The
    // feed and the driver are steered by the reported state alone.
    fake->Report(S::Ready);
    runtime.Step();
    // The fake already holds a pose with height 1.2, so a camera still at zero shows that the
    // driver ignored it in this state.
    EXPECT_EQ(camera->transform().LocalPosition(), Vector3(0));
    EXPECT_TRUE(frames.empty());
    fake->Report(S::SessionInitializing);
    runtime.Step();
    EXPECT_EQ(camera->transform().LocalPosition(), Vector3(0));  // not tracking yet
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].lightEstimation.averageBrightness, 0.7f);
    fake->Report(S::SessionTracking);
    runtime.Step();
    EXPECT_EQ(camera->transform().LocalPosition(), fake->cameraPose.position);
    EXPECT_TRUE(
        Math::Approximately(camera->transform().LocalRotation(), fake->cameraPose.rotation));
    // One frame per step since initializing: one from that step and one from this.
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(OtherBackEndTest, PlaneManagerAppliesAddedUpdatedAndRemovedChanges) {
    std::vector<std::pair<char, std::uint64_t>> events;
    // Makes a listener that tags the id of each plane it is given with the sign of its event. The
    // sign is captured by value because the parameter is gone by the time the listener runs.
    auto record = [&](char what) {
        return [&events, what](const AR::PlaneList& l) {
            for (auto& p : l) events.emplace_back(what, p->trackableId().value);
        };
    };
    auto a = planes->planesAdded.AddListener(record('+'));
    auto u = planes->planesUpdated.AddListener(record('~'));
    auto r = planes->planesRemoved.AddListener(record('-'));
    fake->Report(S::SessionTracking);

    AR::PlaneData first = Floor(7, {0, -1, 2});
    fake->Detect(Kind::Added, first);
    fake->Detect(Kind::Added, Floor(8, {0, -1, 4}));
    // Detect has queued a copy, so this changes only the update sent next and not the addition
    // already waiting.
    first.pose.position = {1, -1, 2};
    fake->Detect(Kind::Updated, first);          // updated in the step it came: reported as added
    fake->Detect(Kind::Updated, Floor(99, {}));  // not held: nothing
    runtime.Step();
    using E = std::vector<std::pair<char, std::uint64_t>>;
    // Four changes give two events: the update of 7 is folded into its addition, and 99 is
    // dropped. The position checked below is the updated one, x = 1 and not 0.
    EXPECT_EQ(events, (E{{'+', 7}, {'+', 8}}));
    AR::Plane* plane = planes->GetPlane(AR::TrackableId{7});
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->pose().position, Vector3(1, -1, 2));
    EXPECT_EQ(plane->transform().Parent(), origin->trackablesParent());

    events.clear();
    // The corners span 2 by 3, which is the size expected below.
    first.boundary = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    first.trackingState = AR::TrackingState::Limited;
    fake->Detect(Kind::Updated, first);
    // The id alone says which plane goes; the pose sent with a removal does not matter.
    fake->Detect(Kind::Removed, Floor(8, {}));
    runtime.Step();
    EXPECT_EQ(events, (E{{'~', 7}, {'-', 8}}));
    // The pointer was fetched before this update, so the manager must change the existing plane in
    // place and not put a new one under the same id.
    EXPECT_EQ(plane->size(), Vector2(2, 3));
    EXPECT_EQ(plane->trackingState(), AR::TrackingState::Limited);
    EXPECT_EQ(planes->trackableCount(), 1u);
    EXPECT_EQ(planes->GetPlane(AR::TrackableId{8}), nullptr);
}

TEST_F(OtherBackEndTest, RaycastsAndAnchorsGoThroughTheBackEnd) {
    fake->Report(S::SessionTracking);
    fake->Detect(Kind::Added, Floor(7, {0, -1, 2}));
    runtime.Step();
    AR::Plane* plane = planes->GetPlane(AR::TrackableId{7});
    ASSERT_NE(plane, nullptr);

    AR::RaycastHit hit;
    hit.pose = Pose{{0.2f, -1, 2}, Math::Identity()};
    hit.trackableId = AR::TrackableId{7};
    hit.hitType = AR::TrackableType::PlaneWithinBounds;
    // The fake returns this hit whatever the screen point or mask, so the checks below are about
    // what the origin passes on, not about geometry.
    fake->raycastHits = {hit};
    std::vector<AR::RaycastHit> hits(2);  // cleared before the back end fills it
    ASSERT_TRUE(origin->Raycast({10, 20}, hits, AR::TrackableType::Planes));
    EXPECT_TRUE(fake->hitsWereEmpty);
    EXPECT_EQ(fake->castFrom, origin);
    EXPECT_EQ(fake->castScreenPoint, Vector2(10, 20));
    EXPECT_EQ(fake->castMask, AR::TrackableType::Planes);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].trackableId, AR::TrackableId{7});

    // The point takes the id the back end gave its anchor, which is why the fake's maps can be
    // searched with the point's own id.
    AR::ReferencePoint* rp = anchors->AttachReferencePoint(plane, hit.pose);
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(fake->anchorPlanes.at(rp->trackableId().value), AR::TrackableId{7});
    EXPECT_EQ(rp->attachedPlaneId(), AR::TrackableId{7});
    EXPECT_EQ(rp->pose().position, hit.pose.position);
    runtime.Step();
    EXPECT_EQ(rp->pose().position, hit.pose.position);  // no pose from the back end: stays
    // Entered under the anchor's id, this pose reaches the point in the next step and moves it
    // from (0.2, -1, 2) to (3, 0, 1).
    fake->anchorPoses[rp->trackableId().value] = Pose{{3, 0, 1}, Math::Identity()};
    runtime.Step();
    EXPECT_EQ(rp->pose().position, Vector3(3, 0, 1));  // follows the back end's anchor

    // A refusal must change nothing: adding gives null and leaves no stray object under the
    // trackables' parent, and a point whose anchor could not be removed stays counted.
    fake->refuseAnchors = true;
    EXPECT_EQ(anchors->AddReferencePoint(Pose{}), nullptr);
    EXPECT_FALSE(anchors->TryRemoveReferencePoint(rp));
    EXPECT_EQ(anchors->referencePointCount(), 1u);
    EXPECT_EQ(origin->trackablesParent()->Children().size(), 2u);  // the plane and the point
    fake->refuseAnchors = false;
    // The failed attempt left the point usable, so the same pointer can be removed once the back
    // end agrees.
    EXPECT_TRUE(anchors->TryRemoveReferencePoint(rp));
    EXPECT_TRUE(fake->anchorPlanes.empty());
    // Read before another step runs: the point's state is None as soon as the removal returns.
    EXPECT_EQ(rp->trackingState(), AR::TrackingState::None);
}

}  // namespace
