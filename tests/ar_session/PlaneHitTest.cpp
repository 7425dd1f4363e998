/*
 * Covers the angle test that decides whether a point is in sight, and the plane hit, which keeps a
 * hit pose together with the camera's pose and can turn the hit to the camera's heading. The hits
 * are built directly from a pose or a raycast record, with no running session. The last usable
 * heading outlives a single hit, so the fixture resets it before and after a test to keep the
 * tests independent of their order.
 */
#include "SessionTestUtil.h"
#include "ar_session/ARMathHelper.h"
#include "ar_session/ARPlaneHit.h"
#include "platform/render/Camera.h"

using namespace Engine;
using namespace AugmentedReality;

namespace {

TEST(ARMathHelperTest, DotProductForAngles) {
    struct Case {
        float angle;
        float dot;
    };
    const Case cases[] = {{0, 1.0f},  {30, 0.8660254f}, {45, 0.7071068f},
                          {90, 0.0f}, {180, -1.0f},     {-45, 0.7071068f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ARMathHelper::GetDotProductForAngle(c.angle), c.dot, 1e-6f) << c.angle;
    // Nothing passes the strict test at angle 0: a dot product of unit vectors never exceeds 1.
    EXPECT_FALSE(IsInSight(Vector3(0), Vector3(0, 0, 1), Vector3(0, 0, 5), 0.0f));
    // The limit is now cos(1 degree), about 0.99985, and the dot product of 1 lies above it.
    EXPECT_TRUE(IsInSight(Vector3(0), Vector3(0, 0, 1), Vector3(0, 0, 5), 1.0f));
}

class PlaneHitTest : public SessionTest::SessionFixture {
protected:
    PlaneHitTest() {
        EmptyScene();
        ARPlaneHit::ResetLastHeading();
        camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    }
    ~PlaneHitTest() override { ARPlaneHit::ResetLastHeading(); }
    Camera* camera = nullptr;
};

TEST_F(PlaneHitTest, CameraPoseIsTakenWhenTheHitIsMade) {
    camera->transform().SetPositionAndRotation({1, 2, 3}, Math::Euler(30, 40, 0));
    const Pose hitPose{{0, 0, 5}, Math::Euler(0, 0, 10)};
    ARPlaneHit hit(hitPose, *camera);
    camera->transform().SetPositionAndRotation({9, 9, 9}, Math::Identity());
    EXPECT_EQ(hit.CameraPose().position, Vector3(1, 2, 3));
    EXPECT_TRUE(Math::Approximately(hit.CameraPose().rotation, Math::Euler(30, 40, 0)));
    EXPECT_EQ(hit.HitPose(), hitPose);

    AR::RaycastHit record;
    record.pose = hitPose;
    record.distance = 4.0f;
    record.trackableId = AR::TrackableId{77};
    ARDevicePlaneHit device(record, *camera);
    EXPECT_EQ(device.Hit().trackableId, AR::TrackableId{77});
    EXPECT_EQ(device.HitPose(), hitPose);
    // This hit was made after the camera moved, so it holds the new position while the first hit
    // keeps (1, 2, 3).
    EXPECT_EQ(device.CameraPose().position, Vector3(9, 9, 9));
}

TEST_F(PlaneHitTest, AligningKeepsThePositionAndTakesTheCamerasHeading) {
    camera->transform().SetRotation(Math::Euler(50, 120, 15));  // looking down, turned and rolled
    ARPlaneHit hit(Pose{{1, 0, 2}, Math::Euler(20, 0, 30)}, *camera);
    hit.AlignHitRotationWithCamera();
    EXPECT_EQ(hit.HitPose().position, Vector3(1, 0, 2));
    // The camera's yaw of 120 is all that remains: its pitch and roll are dropped, and so is the
    // hit's own tilt.
    EXPECT_TRUE(Math::Approximately(hit.HitPose().rotation, Math::Euler(0, 120, 0), 1e-2f));
    const Quaternion once = hit.HitPose().rotation;
    hit.AlignHitRotationWithCamera();
    EXPECT_TRUE(Math::Approximately(hit.HitPose().rotation, once, 1e-4f));
}

TEST_F(PlaneHitTest, CameraLookingStraightDownKeepsTheLastHeading) {
    camera->transform().SetRotation(Math::Euler(30, 70, 0));
    ARPlaneHit earlier(Pose{}, *camera);
    earlier.AlignHitRotationWithCamera();

    // Straight up or down, the view direction has no horizontal part, and normalising that would
    // give NaN. The heading of 70 left by the earlier hit is used, not the hit's own 10.
    for (const float pitch : {90.0f, -90.0f}) {
        camera->transform().SetRotation(Math::Euler(pitch, 0, 0));
        ARPlaneHit hit(Pose{{0, 0, 1}, Math::Euler(0, 10, 0)}, *camera);
        hit.AlignHitRotationWithCamera();
        const Quaternion q = hit.HitPose().rotation;
        EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z))
            << pitch;
        EXPECT_TRUE(Math::Approximately(q, Math::Euler(0, 70, 0), 1e-2f)) << pitch;
    }
}

}  // namespace
