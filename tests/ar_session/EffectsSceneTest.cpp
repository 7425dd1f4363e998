/*
 * Loads the repository's effects scene and plays it as a user would, turning the view through a
 * simulated attitude and clicking to throw a ball. The fixture looks up the camera, blur effect
 * and ball shooter after one step. The tests then check that the blur follows the view direction
 * and that a thrown ball lands and keeps rolling.
 */
#include <cstdlib>

#include "SessionTestUtil.h"
#include "ar_session/BallShooter.h"
#include "ar_session/BlurOnCollisionPostProcessing.h"
#include "ar_session/BlurTrigger.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace Engine;

namespace {

// The repository's effects test scene, run in the editor stack as in the window.
class EffectsSceneTest : public SessionTest::SessionFixture {
protected:
    EffectsSceneTest() {
        // Without the variable the scenes folder is looked up from the working directory.
        const char* source = std::getenv("VOSPERA_SOURCE_DIR");
        const std::filesystem::path scenes =
            std::filesystem::path(source ? source : ".") / "scenes";
        runtime.LoadProjectSettings(scenes / "project.json");
        runtime.scenes().SetSceneFolder(scenes);
        attitude.Apply(runtime.input());  // level, as the desktop window starts
        scene = runtime.scenes().LoadScene("AR_Effects_Test");
        runtime.Step();
        camera = Camera::main();
        effect = FindObjectOfType<CameraHelper::BlurOnCollisionPostProcessing>();
        shooter = FindObjectOfType<BallShooter>();
    }
    // Yaw and pitch are absolute, not added to the current view, and two frames run before a test
    // reads the result.
    void Look(float yaw, float pitch) {
        attitude.Set(yaw, pitch);
        attitude.Apply(runtime.input());
        runtime.StepFrames(2);
    }

    SimulatedAttitude attitude;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    CameraHelper::BlurOnCollisionPostProcessing* effect = nullptr;
    BallShooter* shooter = nullptr;
};

TEST_F(EffectsSceneTest, LookingAtTheBlurVolumeBlursTheView) {
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->sceneObject(), camera->sceneObject());
    EXPECT_FALSE(effect->enabled());
    Look(90.0f, 0.0f);  // the probe in front of the camera reaches into the volume
    SessionTest::ExpectNear(camera->transform().Forward(), Vector3(1, 0, 0));
    EXPECT_TRUE(effect->enabled());
    Look(0.0f, 20.0f);
    EXPECT_FALSE(effect->enabled());
}

TEST_F(EffectsSceneTest, AClickThrowsABallThatLandsOnTheDebugPlaneAndRolls) {
    ASSERT_NE(shooter, nullptr);
    Look(0.0f, 10.0f);
    const Vector3 screen = camera->ViewportToScreenPoint({0.5f, 0.5f, 0.0f});
    runtime.input().SetMousePosition({screen.x, screen.y});
    runtime.input().PressMouseButton(0);
    runtime.Step();
    runtime.input().ReleaseMouseButton(0);
    runtime.input().EndFrame();
    // One press gives one ball, created as a child of the shooter.
    ASSERT_EQ(shooter->transform().ChildCount(), 1u);
    auto* ball = shooter->transform().GetChild(0)->sceneObject()->GetComponent<Rigidbody>();
    ASSERT_NE(ball, nullptr);

    runtime.StepSeconds(0.9);  // flying and landing
    const float radius = 0.05f;
    // The plane lies at y = 0, so the centre of a ball resting on it is one radius up.
    EXPECT_NEAR(ball->transform().Position().y, radius, 0.01f);
    EXPECT_GT(ball->velocity.z, 0.5f);  // rolling on, away from the camera
    // Rolling without slipping at 0.5 with radius 0.05 means turning at 0.5 / 0.05 = 10, so this
    // limit matches the one on velocity; a ball that merely slides would fail it.
    EXPECT_GT(glm::length(ball->angularVelocity), 10.0f);
    const float z = ball->transform().Position().z;
    runtime.StepSeconds(0.3);
    EXPECT_GT(ball->transform().Position().z, z);
    EXPECT_NEAR(ball->transform().Position().y, radius, 0.01f);
}

}  // namespace
