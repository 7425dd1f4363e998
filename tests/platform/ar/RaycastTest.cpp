/*
 * Casts rays from a screen point into simulated planes and checks which of them are hit, in what
 * order and with what data. The fixture works out where the ray through one fixed screen point
 * meets height 0, and tests place planes relative to that spot so that the outcome is known
 * beforehand. Planes need a running session and a step before a raycast can find them. Results
 * arrive in the shared hits list, which a call empties of old entries.
 */
#include "ArTestUtil.h"

using namespace Engine;

namespace {

class RaycastTest : public ArTest::ArFixture {
protected:
    RaycastTest() {
        MakeOrigin();
        camera->transform().SetPositionAndRotation({0, 1.5f, 0},
                                                   Math::Euler(40, 0, 0));  // looking down
        screen = Vector2(540, 768);
        const Ray ray = camera->ScreenPointToRay(Vector3(screen, 0));
        eye = camera->transform().Position();
        const Vector3 dir = Math::Normalize(ray.GetPoint(1) - eye);
        // Scales the direction so that the height falls to 0: from 1.5 with dir.y = -0.6, for
        // example, the factor is -1.5 / -0.6 = 2.5. It needs dir.y below zero, which the downward
        // tilt provides.
        floorPoint = eye + dir * ((0.0f - eye.y) / dir.y);
    }
    // Takes x and z from center and the height from y, so floors at several heights can be stacked
    // over one spot.
    AR::TrackableId Floor(const Vector3& center, float y = 0.0f, float size = 1.0f) {
        return AddFloor({center.x, y, center.z}, size);
    }
    Vector2 screen;
    Vector3 eye;
    Vector3 floorPoint;  // where the ray through `screen` meets y = 0
    std::vector<AR::RaycastHit> hits;
};

TEST_F(RaycastTest, HitsInsideThePolygonWithPoseDistanceAndId) {
    ASSERT_LT(floorPoint.z, 5.0f);
    ASSERT_GT(floorPoint.z, 0.5f);
    StartTracking();
    const Quaternion turned = Math::Euler(0, 30, 0);
    AR::PlaneSpec spec;
    spec.pose = Pose{{floorPoint.x + 0.2f, 0, floorPoint.z - 0.1f}, turned};
    const AR::TrackableId id = AR::Simulation::AddPlane(*planes, spec);
    runtime.Step();

    ASSERT_TRUE(origin->Raycast(screen, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_LT(glm::length(hits[0].pose.position - floorPoint), 1e-3f);
    EXPECT_TRUE(Math::Approximately(hits[0].pose.rotation, turned));
    EXPECT_NEAR(hits[0].distance, glm::length(floorPoint - eye), 1e-3f);
    EXPECT_EQ(hits[0].hitType, AR::TrackableType::PlaneWithinPolygon);
    EXPECT_EQ(hits[0].trackableId, id);
}

TEST_F(RaycastTest, OutsideThePolygonOnlyTheWiderKindsHit) {
    StartTracking();
    AR::PlaneSpec spec;
    // With the plane centred on floorPoint, the ray meets it at its own (0, 0). That is left of
    // 0.2 and above -0.2, thus in the notch of the L.
    spec.pose.position = {floorPoint.x, 0, floorPoint.z};
    // An L whose cut-out corner lies under the ray: inside the bounds, outside the polygon.
    spec.boundary = {{-1, -1}, {1, -1}, {1, 1}, {0.2f, 1}, {0.2f, -0.2f}, {-1, -0.2f}};
    AR::Simulation::AddPlane(*planes, spec);
    runtime.Step();

    EXPECT_FALSE(origin->Raycast(screen, hits));
    EXPECT_TRUE(hits.empty());
    ASSERT_TRUE(origin->Raycast(screen, hits, AR::TrackableType::Planes));
    EXPECT_EQ(hits[0].hitType, AR::TrackableType::PlaneWithinBounds);

    // Five units aside, the ray passes well outside bounds that reach 1 from the centre, and just
    // the endless extension of the plane is left to hit.
    AR::Simulation::MovePlane(*planes, planes->trackables()[0]->trackableId(),
                              Pose{{floorPoint.x + 5, 0, floorPoint.z}, {}});
    runtime.Step();
    EXPECT_FALSE(origin->Raycast(
        screen, hits,
        AR::TrackableType::PlaneWithinPolygon | AR::TrackableType::PlaneWithinBounds));
    ASSERT_TRUE(origin->Raycast(screen, hits, AR::TrackableType::PlaneWithinInfinity));
    EXPECT_EQ(hits[0].hitType, AR::TrackableType::PlaneWithinInfinity);
}

TEST_F(RaycastTest, NearestFirstAndNothingBehindTheCamera) {
    StartTracking();
    const AR::TrackableId floor = Floor(floorPoint, 0.0f, 6.0f);
    const AR::TrackableId table = Floor(floorPoint, 0.5f, 6.0f);
    Floor(floorPoint, 3.0f, 50.0f);  // above the camera: behind the downward ray
    runtime.Step();
    ASSERT_TRUE(origin->Raycast(screen, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].trackableId, table);
    EXPECT_EQ(hits[1].trackableId, floor);
    EXPECT_LT(hits[0].distance, hits[1].distance);

    AR::Simulation::SetPlaneTrackingState(*planes, table, AR::TrackingState::None);
    runtime.Step();
    ASSERT_TRUE(origin->Raycast(screen, hits));
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(RaycastTest, ScenarioCanReportSuccessWithoutHits) {
    StartTracking();
    Floor(floorPoint);
    runtime.Step();
    AR::Simulation::SetRaycastSucceedsWithoutHits(true);
    // Three stale entries show that the call empties the list even when it reports success without
    // a hit.
    hits.resize(3);
    EXPECT_TRUE(origin->Raycast(screen, hits));
    EXPECT_TRUE(hits.empty());
    AR::Simulation::SetRaycastSucceedsWithoutHits(false);
    EXPECT_TRUE(origin->Raycast(screen, hits));
    EXPECT_EQ(hits.size(), 1u);
}

}  // namespace
