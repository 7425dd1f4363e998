/*
 * Checks the components that sit on or near the AR camera against the simulated device: the pose
 * driver, the frame feed, the point cloud and the background. The tests set a device pose or light
 * estimate on the simulation, start a session and step the runtime, then read what reached the
 * camera or the listener. Their step counts depend on the short delays that ArFixture configures.
 * The last test starts no session and looks only at components loaded from a scene file.
 */
#include "ArTestUtil.h"

using namespace Engine;

namespace {

class FixedProvider : public AR::PoseProvider {
public:
    Pose pose;
    bool answer = true;
    int calls = 0;
    // When it does not answer, output is left untouched, so the caller must go by the return
    // value.
    bool TryGetPoseFromProvider(Pose& output) override {
        ++calls;
        if (answer) output = pose;
        return answer;
    }
};

class CameraComponentsTest : public ArTest::ArFixture {};

TEST_F(CameraComponentsTest, PoseDriverFollowsTheDeviceWhileTrackingOrItsProvider) {
    MakeOrigin();
    // Moves the origin so that local and world position differ: the device's (0, 1.4, 0.5) must
    // become (10, 1.4, 0.5) in the world.
    origin->transform().SetPosition({10, 0, 0});
    auto* driver = camera->sceneObject()->AddComponent<AR::CameraPoseDriver>();
    const Pose device{{0, 1.4f, 0.5f}, Math::Euler(20, 10, 0)};
    AR::Simulation::SetDevicePose(device);
    StartSession();
    runtime.Step();
    EXPECT_EQ(camera->transform().LocalPosition(), Vector3(0));  // not tracking yet
    // The fixture asks for 2 frames of availability check and 4 until tracking, so ten more steps
    // are enough.
    runtime.StepFrames(10);
    EXPECT_EQ(camera->transform().LocalPosition(), device.position);
    EXPECT_LT(glm::length(camera->transform().Position() - Vector3(10, 1.4f, 0.5f)), 1e-5f);

    auto* provider = camera->sceneObject()->AddComponent<FixedProvider>();
    provider->SetEnabled(false);  // asked even while disabled
    provider->pose = Pose{{0, 0, 0}, Math::Euler(0, 90, 0)};
    driver->SetPoseProvider(provider);
    // The provider's position is zero, so a driver that ignored this setting would move the camera
    // away from the device position checked below.
    driver->trackingType = AR::PoseTrackingType::RotationOnly;
    runtime.Step();
    EXPECT_EQ(provider->calls, 1);
    EXPECT_TRUE(Math::Approximately(camera->transform().LocalRotation(), provider->pose.rotation));
    EXPECT_EQ(camera->transform().LocalPosition(), device.position);  // rotation only

    provider->answer = false;
    provider->pose.rotation = Math::Identity();
    // A provider that declines leaves the camera as it was: the 90 degree yaw stays, and neither
    // the provider's new identity rotation nor the device's own rotation replaces it.
    runtime.Step();
    EXPECT_TRUE(Math::Approximately(camera->transform().LocalRotation(), Math::Euler(0, 90, 0)));
}

TEST_F(CameraComponentsTest, FramesCarryTheLightEstimateWhileASessionRuns) {
    MakeOrigin();
    auto* feed = camera->sceneObject()->AddComponent<AR::CameraFrameFeed>();
    std::vector<AR::CameraFrame> frames;
    auto listener =
        feed->frameReceived.AddListener([&](const AR::CameraFrame& f) { frames.push_back(f); });
    AR::LightEstimate estimate;
    estimate.averageBrightness = 0.4f;
    estimate.colorCorrection = Color(1, 0.9f, 0.8f, 1);
    AR::Simulation::SetLightEstimate(estimate);

    runtime.StepFrames(3);
    EXPECT_TRUE(frames.empty());  // no session
    StartSession();
    runtime.StepFrames(2);
    EXPECT_TRUE(frames.empty());  // checking availability, then ready
    runtime.Step();
    ASSERT_EQ(frames.size(), 1u);  // initializing
    ASSERT_EQ(AR::Framework().State(), AR::SystemState::SessionInitializing);
    EXPECT_EQ(frames[0].lightEstimation.averageBrightness, 0.4f);
    // The estimate above never sets a colour temperature, and the frame passes that on as no value
    // instead of a made-up number.
    EXPECT_FALSE(frames[0].lightEstimation.averageColorTemperature.has_value());
    EXPECT_EQ(frames[0].lightEstimation.colorCorrection, Color(1, 0.9f, 0.8f, 1));

    // The session goes on running, so the missing frame is due to the feed alone.
    feed->SetEnabled(false);
    runtime.Step();
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(CameraComponentsTest, PointCloudAndBackgroundComeFromSceneData) {
    const auto folder = ArTest::ScratchFolder("cloud");
    // The manager names its cloud by the path "Origin/Cloud", an object that comes later in the
    // file than the manager itself.
    std::ofstream(folder / "Cloud.json") << R"({"objects": [
        {"name": "Origin", "components": [{"type": "AR.PointCloudManager", "pointCloud": "Origin/Cloud"}],
         "children": [{"name": "Cloud", "components": [{"type": "AR.PointCloud", "positions": [[0, 1, 2]]}]},
                      {"name": "Cam", "components": [{"type": "Camera"}, {"type": "AR.CameraBackground"},
                                                     {"type": "AR.CameraPoseDriver", "trackingType": 1}]}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    ASSERT_NE(runtime.scenes().LoadScene("Cloud"), nullptr);
    std::filesystem::remove_all(folder);
    SceneObject* root = runtime.scenes().GetActiveScene()->GetRootObjects().at(0);
    auto* manager = root->GetComponent<AR::PointCloudManager>();
    ASSERT_NE(manager->pointCloud.get(), nullptr);
    EXPECT_EQ(manager->pointCloud->positions.size(), 1u);
    SceneObject* cam = root->transform().Find("Cam")->sceneObject();
    EXPECT_NE(cam->GetComponent<AR::CameraBackground>(), nullptr);
    // The number 1 in the file arrives as RotationOnly, so reordering that enum would change what
    // saved scenes mean.
    EXPECT_EQ(cam->GetComponent<AR::CameraPoseDriver>()->trackingType,
              AR::PoseTrackingType::RotationOnly);
}

}  // namespace
