/*
 * Checks how a pose provider turns a gyroscope attitude into a camera pose, first against
 * quaternions worked out by hand, then through the camera pose driver with simulated attitudes.
 * Both routes read the attitude from the runtime's input, so it has to be set before the pose is
 * requested. The last test covers the simulated attitude alone, with its yaw wrapping and pitch
 * limit.
 */
#include <cmath>

#include "SessionTestUtil.h"
#include "ar_session/GyroPoseProvider.h"
#include "platform/ar/CameraComponents.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/engine/Transform.h"

using namespace Engine;
using Panorama::GyroPoseProvider;

namespace {

// Sine and cosine of 45 degrees, the half angle a quaternion holds for a 90-degree turn.
const float h = std::sqrt(0.5f);

// Compares components with their signs, so q and -q count as different although they are the same
// rotation.
void ExpectQuaternion(const Quaternion& q, float x, float y, float z, float w) {
    EXPECT_NEAR(q.x, x, 1e-5f);
    EXPECT_NEAR(q.y, y, 1e-5f);
    EXPECT_NEAR(q.z, z, 1e-5f);
    EXPECT_NEAR(q.w, w, 1e-5f);
}

class GyroPoseProviderTest : public SessionTest::SessionFixture {
protected:
    GyroPoseProviderTest() {
        EmptyScene();
        SceneObject* eye = SceneObject::Create("ARCamera");
        driver = eye->AddComponent<AR::CameraPoseDriver>();
        provider = eye->AddComponent<GyroPoseProvider>();
        // A non-zero start, so the zero position found after UpdatePose must have been written by
        // it.
        eye->transform().SetLocalPosition({1, 2, 3});
    }
    Pose Ask(const Quaternion& attitude) {
        runtime.input().SetGyroAttitude(attitude);
        Pose pose;
        EXPECT_TRUE(provider->TryGetPoseFromProvider(pose));
        return pose;
    }
    AR::CameraPoseDriver* driver = nullptr;
    GyroPoseProvider* provider = nullptr;
};

TEST_F(GyroPoseProviderTest, TheFrontRotationIsNinetyDegreesAboutX) {
    ExpectQuaternion(GyroPoseProvider::RotationToFront, h, 0, 0, h);
}

TEST_F(GyroPoseProviderTest, TurnsTheAttitudeIntoTheCameraRotationAtTheOrigin) {
    // Identity: the front rotation itself, in the sign the product gives.
    Pose pose = Ask(Quaternion(1, 0, 0, 0));
    EXPECT_EQ(pose.position, Vector3(0.0f));
    ExpectQuaternion(pose.rotation, -h, 0, 0, -h);

    // A general attitude: x = h(qx - qw), y = h(qy + qz), z = h(qy - qz), w = -h(qx + qw).
    const Quaternion q = glm::normalize(Quaternion(0.8f, 0.1f, -0.3f, 0.5f));
    pose = Ask(q);
    ExpectQuaternion(pose.rotation, h * (q.x - q.w), h * (q.y + q.z), h * (q.y - q.z),
                     -h * (q.x + q.w));
}

TEST_F(GyroPoseProviderTest, SwitchesTheGyroscopeOnAtTheFirstRequest) {
    runtime.input().SetGyroEnabled(false);
    Ask(Quaternion(1, 0, 0, 0));
    EXPECT_TRUE(runtime.input().GyroEnabled());
}

TEST_F(GyroPoseProviderTest, TheDriverTurnsTheCameraAsTheSimulatedAttitudeLooks) {
    driver->SetPoseProvider(provider);
    provider->SetEnabled(false);  // the driver asks a disabled provider too
    struct Case {
        float yaw, pitch;
        Vector3 forward;
    };
    const float s30 = 0.5f;
    const float c30 = std::sqrt(3.0f) * 0.5f;
    // Positive yaw turns right and positive pitch looks down: yaw 90 with pitch 30 gives cos 30 =
    // 0.866 along x and -0.5 in height.
    const Case cases[] = {
        {0, 0, {0, 0, 1}},        {90, 0, {1, 0, 0}},      {-90, 0, {-1, 0, 0}},
        {180, 0, {0, 0, -1}},     {0, -30, {0, s30, c30}},  // up
        {90, 30, {c30, -s30, 0}},
    };
    for (const Case& c : cases) {
        SimulatedAttitude attitude;
        attitude.Set(c.yaw, c.pitch);
        attitude.Apply(runtime.input());
        driver->UpdatePose();
        const Transform& t = driver->transform();
        SessionTest::ExpectNear(t.Forward(), c.forward);
        EXPECT_GT(t.Up().y, 0.0f) << c.yaw << " " << c.pitch;  // upright, not rolled over
        EXPECT_NEAR(t.Right().y, 0.0f, 1e-5f) << c.yaw << " " << c.pitch;  // no roll
        SessionTest::ExpectNear(t.LocalPosition(), Vector3(0.0f));
    }
}

TEST_F(GyroPoseProviderTest, TheSimulatedAttitudeTurnsAndStopsShortOfTheZenith) {
    SimulatedAttitude attitude;
    attitude.Drag({40, 0});  // right, 0.25 degrees a pixel
    EXPECT_FLOAT_EQ(attitude.yaw(), 10.0f);
    attitude.Drag({0, 40});  // up looks up
    EXPECT_FLOAT_EQ(attitude.pitch(), -10.0f);
    attitude.Turn(0, -500);
    EXPECT_FLOAT_EQ(attitude.pitch(), -SimulatedAttitude::kMaxPitch);
    attitude.Turn(350, 0);
    EXPECT_FLOAT_EQ(attitude.yaw(), 0.0f);
    // 0 - 190 = -190 wraps to 170, just as 10 + 350 = 360 wrapped to 0 above. Pitch does not wrap:
    // -10 - 500 stopped at the limit.
    attitude.Turn(-190, 0);
    EXPECT_FLOAT_EQ(attitude.yaw(), 170.0f);
}

}  // namespace
