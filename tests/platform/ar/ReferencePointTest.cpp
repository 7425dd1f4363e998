/*
 * Checks points anchored in a simulated AR session, either fixed to a plane or free in space. The
 * fixture brings up origin, session and one floor; the tests then add points, script plane changes
 * or refusals, and read the points back from anchors. Adding and removing points takes effect at
 * once, while plane movements reach attached points with a step.
 */
#include "ArTestUtil.h"

using namespace Engine;

namespace {

class ReferencePointTest : public ArTest::ArFixture {
protected:
    ReferencePointTest() {
        MakeOrigin();
        StartTracking();
        floorId = AddFloor({0, -1, 2}, 4.0f);
        runtime.Step();
        // The step above is what makes the plane available. The raw pointer is good until the
        // floor is removed, so a test must not use it after that.
        floor = planes->GetPlane(floorId);
    }
    AR::TrackableId floorId;
    AR::Plane* floor = nullptr;
};

TEST_F(ReferencePointTest, AttachedPointsFollowTheirPlaneAndStayWhenItGoes) {
    const Pose at{{0.5f, -1, 2.5f}, Math::Euler(0, 90, 0)};
    AR::ReferencePoint* rp = anchors->AttachReferencePoint(floor, at);
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(rp->attachedPlaneId(), floorId);
    EXPECT_EQ(rp->transform().Parent(), origin->trackablesParent());
    EXPECT_EQ(anchors->GetReferencePoint(rp->trackableId()), rp);
    EXPECT_LT(glm::length(rp->pose().position - at.position), 1e-5f);

    // The plane turns a quarter about its centre and rises: the point keeps its place on it.
    AR::Simulation::MovePlane(*planes, floorId, Pose{{0, 0, 2}, Math::Euler(0, 90, 0)});
    runtime.Step();
    // The point starts at (0.5, 0, 0.5) from the floor's centre. A quarter turn about the vertical
    // makes that (0.5, 0, -0.5), and with the centre now at (0, 0, 2) the point lands on (0.5, 0,
    // 1.5). Its own 90 degrees add to the plane's 90, giving 180.
    EXPECT_LT(glm::length(rp->pose().position - Vector3(0.5f, 0, 1.5f)), 1e-4f);
    EXPECT_TRUE(Math::Approximately(rp->pose().rotation, Math::Euler(0, 180, 0)));

    AR::Simulation::RemovePlane(*planes, floorId);
    runtime.StepFrames(2);
    ASSERT_EQ(planes->trackableCount(), 0u);
    ASSERT_NE(anchors->GetReferencePoint(rp->trackableId()), nullptr);
    EXPECT_LT(glm::length(rp->pose().position - Vector3(0.5f, 0, 1.5f)), 1e-4f);
}

TEST_F(ReferencePointTest, FreePointsAndRemoval) {
    AR::ReferencePoint* rp = anchors->AddReferencePoint(Pose{{1, 2, 3}, Math::Identity()});
    ASSERT_NE(rp, nullptr);
    EXPECT_FALSE(rp->attachedPlaneId().IsValid());
    EXPECT_EQ(rp->trackingState(), AR::TrackingState::Tracking);
    EXPECT_EQ(anchors->referencePointCount(), 1u);

    AR::Simulation::Refusals().removals = true;
    EXPECT_FALSE(anchors->TryRemoveReferencePoint(rp));
    EXPECT_EQ(anchors->referencePointCount(), 1u);
    AR::Simulation::Refusals().removals = false;
    EXPECT_TRUE(anchors->TryRemoveReferencePoint(rp));
    EXPECT_EQ(anchors->referencePointCount(), 0u);
    EXPECT_EQ(rp->trackingState(), AR::TrackingState::None);
    EXPECT_FALSE(rp->IsDestroyPending());                // the object is the caller's to destroy
    EXPECT_FALSE(anchors->TryRemoveReferencePoint(rp));  // not held any more
    EXPECT_FALSE(anchors->TryRemoveReferencePoint(nullptr));
}

TEST_F(ReferencePointTest, ScenarioSwitchesRefuseEachKind) {
    AR::Simulation::Refusals().planeAttachments = true;
    EXPECT_EQ(anchors->AttachReferencePoint(floor, Pose{}), nullptr);
    EXPECT_NE(anchors->AddReferencePoint(Pose{}), nullptr);
    AR::Simulation::Refusals().freeAnchors = true;
    EXPECT_EQ(anchors->AddReferencePoint(Pose{}), nullptr);
    // Attachments are allowed again while free points are still refused, so the two switches work
    // independently. A null plane is refused even now, and the final count of 2 covers the two
    // points that were granted.
    AR::Simulation::Refusals().planeAttachments = false;
    EXPECT_NE(anchors->AttachReferencePoint(floor, Pose{}), nullptr);
    EXPECT_EQ(anchors->AttachReferencePoint(nullptr, Pose{}), nullptr);
    EXPECT_EQ(anchors->referencePointCount(), 2u);
}

}  // namespace
