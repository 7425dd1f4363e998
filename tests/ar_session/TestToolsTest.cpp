/*
 * Drives a repeating colour sequence, a gesture of several fingers that resets the AR session, and
 * a shooter that throws coloured balls from the camera. The tests put input into the runtime and
 * step a frame so that the components see it; EndFrame then turns a touch that has just begun into
 * a held one, so the order of these calls decides what a component reads. The reset tests start
 * from a tracking session, because a reset shows as a fall back to initialising. The ball tests
 * count the shooter's living children.
 */
#include "SessionTestUtil.h"
#include "ar_session/BallShooter.h"
#include "ar_session/ColorGenerator.h"
#include "ar_session/SecretReset.h"
#include "platform/ar/Planes.h"
#include "platform/ar/Session.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

using namespace Engine;

namespace {

TEST(ColorGeneratorTest, HandsOutTheFourteenColoursInTurnForEver) {
    ColorGenerator colors;
    EXPECT_EQ(colors.GetNext(), Color(0.956f, 0.262f, 0.211f, 1.0f));
    EXPECT_EQ(colors.GetNext(), Color(0.913f, 0.117f, 0.388f, 1.0f));
    // Two colours are already taken, and i = 2 to 12 takes eleven more, so the next call hands out
    // the 14th.
    for (int i = 2; i < 13; ++i) colors.GetNext();
    EXPECT_EQ(colors.GetNext(), Color(1.0f, 0.756f, 0.027f, 1.0f));    // the 14th
    EXPECT_EQ(colors.GetNext(), Color(0.956f, 0.262f, 0.211f, 1.0f));  // the 15th is the first

    // The position wraps instead of counting up, so it cannot overflow however long it runs.
    for (int i = 0; i < 100000; ++i) {
        colors.GetNext();
        // ASSERT ends the test at the first bad position instead of reporting the same failure
        // thousands of times.
        ASSERT_LT(colors.Position(), ColorGenerator::kColorCount);
    }
    ColorGenerator fresh;
    // Position() is the number of steps from the first colour. There were 15 + 100000 calls, and
    // 100015 modulo 14 is 13, so the fresh generator is moved on 13 times to reach the same
    // colour.
    for (std::uint32_t i = 0; i < colors.Position(); ++i) fresh.GetNext();
    EXPECT_EQ(colors.GetNext(), fresh.GetNext());
}

class SecretResetTest : public SessionTest::SessionFixture {
protected:
    SecretResetTest() {
        EmptyScene();
        SceneObject* stack = SceneObject::Create("ARSession");
        stack->AddComponent<AR::Session>();
        planes = stack->AddComponent<AR::PlaneManager>();
        stack->AddComponent<SecretReset>();
        // The limit of 50 frames leaves ample room over the few frames the fixture configures for
        // tracking.
        EXPECT_TRUE(runtime.StepUntil(
            [] { return AR::Framework().State() == AR::SystemState::SessionTracking; }, 50));
    }
    // Puts `fingers` touches down (or keeps them), steps a frame and says whether the session
    // went back to initialising in it.
    bool ResetsWith(int fingers) {
        for (int f = 0; f < fingers; ++f) runtime.input().BeginTouch(f, {100.0f + f, 500.0f});
        runtime.input().EndFrame();  // held, not begun
        // Lets the session track again if the fingers allow it. In the call with four fingers it
        // is still initialising from the previous reset and the held touches keep resetting it, so
        // the wait runs out; its result is therefore not checked.
        runtime.StepUntil(
            [] { return AR::Framework().State() == AR::SystemState::SessionTracking; }, 50);
        runtime.Step();
        // A reset turns the state back at once; tracking returns only frames later.
        const bool reset = AR::Framework().State() == AR::SystemState::SessionInitializing;
        // Lifts the fingers, so the next call counts just its own touches.
        for (int f = 0; f < fingers; ++f) runtime.input().CancelTouch(f);
        runtime.input().EndFrame();
        return reset;
    }
    AR::PlaneManager* planes = nullptr;
};

TEST_F(SecretResetTest, ThreeOrMoreFingersResetTheSessionInEveryFrame) {
    EXPECT_FALSE(ResetsWith(2));
    EXPECT_TRUE(ResetsWith(3));
    EXPECT_TRUE(ResetsWith(4));

    for (int f = 0; f < 3; ++f) runtime.input().BeginTouch(f, {100.0f, 500.0f});
    int resetFrames = 0;
    // The touches begin once and are merely held from the second frame on, so five resets show
    // that the number of fingers down counts, not the moment they land.
    for (int frame = 0; frame < 5; ++frame) {
        runtime.Step();
        resetFrames += AR::Framework().State() == AR::SystemState::SessionInitializing ? 1 : 0;
        runtime.input().EndFrame();
    }
    EXPECT_EQ(resetFrames, 5);  // tracking never comes back while the fingers stay
}

// The ball's own position and rotation differ from the camera's, so a ball left where its template
// puts it would be noticed. The camera is tilted, so a push along a fixed world axis would fail as
// well.
constexpr const char* kShooterScene = R"({
  "objects": [
    {"name": "Camera", "position": [0, 1, 0], "rotation": [-30, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Shooter", "components": [{"type": "BallShooter", "shootingCamera": "Camera",
      "BallPrefab": "Ball", "BallSpeed": 300}]}
  ],
  "templates": {
    "Ball": {"name": "Ball", "position": [5, 5, 5], "rotation": [10, 20, 30], "scale": [0.1, 0.1, 0.1],
      "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "material": {"name": "BallMat"}},
        {"type": "SphereCollider"},
        {"type": "Rigidbody", "mass": 2}]}
  }
})";

class BallShooterTest : public SessionTest::SessionFixture {
protected:
    BallShooterTest() {
        WriteScene("Shooter", kShooterScene);
        runtime.scenes().LoadScene("Shooter");
        shooter = FindObjectOfType<BallShooter>();
        camera = FindObjectOfType<Camera>();
    }
    int Balls() const {
        int n = 0;
        // A destroyed ball may still be listed as a child, so it is left out here.
        for (Transform* child : shooter->transform().Children())
            n += child->sceneObject()->IsDestroyed() ? 0 : 1;
        return n;
    }
    // Turns a height given as a fraction of the view, 0 at the bottom, into a screen point on the
    // vertical centre line.
    Vector2 AtHeight(float viewportY) const {
        const Vector3 p = camera->ViewportToScreenPoint({0.5f, viewportY, 0});
        return {p.x, p.y};
    }
    void Click(float viewportY) {
        runtime.input().SetMousePosition(AtHeight(viewportY));
        runtime.input().PressMouseButton(0);
        runtime.Step();
        runtime.input().ReleaseMouseButton(0);
        runtime.input().EndFrame();
    }
    void Tap(float viewportY, int finger = 0) {
        runtime.input().BeginTouch(finger, AtHeight(viewportY));
        runtime.Step();
        runtime.input().EndTouch(finger, AtHeight(viewportY));
        runtime.input().EndFrame();
    }
    BallShooter* shooter = nullptr;
    Camera* camera = nullptr;
};

TEST_F(BallShooterTest, TapsAndClicksAboveTheLowestTenthThrow) {
    struct Case {
        const char* how;
        float height;
        bool throws;
    };
    // The limit itself does not throw: 0.1 gives no ball, 0.11 gives one.
    const Case cases[] = {
        {"click", 0.05f, false}, {"click", 0.1f, false}, {"click", 0.11f, true},
        {"click", 0.5f, true},   {"tap", 0.05f, false},  {"tap", 0.5f, true},
    };
    for (const Case& c : cases) {
        const int before = Balls();
        if (std::string(c.how) == "click") {
            Click(c.height);
        } else {
            Tap(c.height);
        }
        // One more frame after the release; a difference of 1 then shows that letting go throws no
        // second ball.
        runtime.Step();
        EXPECT_EQ(Balls() - before, c.throws ? 1 : 0) << c.how << " at " << c.height;
    }
    // A touch that is only held throws nothing.
    runtime.input().BeginTouch(3, AtHeight(0.5f));
    // Run before the first step, so the shooter never gets a frame in which this touch has just
    // begun.
    runtime.input().EndFrame();
    const int before = Balls();
    runtime.StepFrames(3);
    EXPECT_EQ(Balls(), before);
}

// The mouse at 0.5 would throw, but the touch at 0.05 decides and nothing is thrown. With the
// heights swapped there is exactly one ball, so a click and a touch in one frame do not add up.
TEST_F(BallShooterTest, TheTouchPositionWinsOverTheMouseInOneFrame) {
    runtime.input().SetMousePosition(AtHeight(0.5f));
    runtime.input().PressMouseButton(0);
    runtime.input().BeginTouch(0, AtHeight(0.05f));
    runtime.Step();
    EXPECT_EQ(Balls(), 0);
    runtime.input().EndFrame();
    runtime.input().ReleaseMouseButton(0);
    runtime.input().EndTouch(0, AtHeight(0.05f));
    runtime.input().EndFrame();

    runtime.input().SetMousePosition(AtHeight(0.05f));
    runtime.input().PressMouseButton(0);
    runtime.input().BeginTouch(1, AtHeight(0.5f));
    runtime.Step();
    EXPECT_EQ(Balls(), 1);
}

TEST_F(BallShooterTest, ABallStartsAtTheCameraInItsOwnColourAndIsPushedForward) {
    shooter->Shoot();
    shooter->Shoot();
    ASSERT_EQ(Balls(), 2);
    SceneObject* first = shooter->transform().GetChild(0)->sceneObject();
    SceneObject* second = shooter->transform().GetChild(1)->sceneObject();
    SessionTest::ExpectNear(first->transform().Position(), camera->transform().Position());
    // The ball takes neither the camera's tilt nor the rotation in its template.
    EXPECT_TRUE(Math::Approximately(first->transform().Rotation(), Math::Identity()));
    auto* renderer = first->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->material().color(), Color(0.956f, 0.262f, 0.211f, 1.0f));
    EXPECT_EQ(second->GetComponent<MeshRenderer>()->material().color(),
              Color(0.913f, 0.117f, 0.388f, 1.0f));
    // Each of the two balls needs a material of its own, or colouring the second would repaint the
    // first.
    EXPECT_NE(&renderer->material(), &second->GetComponent<MeshRenderer>()->material());

    auto* body = first->GetComponent<Rigidbody>();
    // The push is still pending here; it becomes velocity in the physics step below. Force 300 on
    // mass 2 for 0.02 seconds gives a speed of 3.
    SessionTest::ExpectNear(body->pendingForce(), camera->transform().Forward() * 300.0f);
    // Otherwise gravity would add to the velocity compared below.
    body->useGravity = false;
    Physics::Simulate(0.02f);
    SessionTest::ExpectNear(body->velocity, camera->transform().Forward() * (300.0f / 2 * 0.02f));
}

TEST_F(BallShooterTest, TheEleventhBallRemovesTheOldest) {
    std::vector<Ref<SceneObject>> balls;
    for (int i = 0; i < 11; ++i) {
        shooter->Shoot();
        // The newest ball is the last child. A Ref reads as null once its object is destroyed, so
        // the later checks can ask for balls that are gone.
        balls.emplace_back(
            shooter->transform().GetChild(shooter->transform().ChildCount() - 1)->sceneObject());
        runtime.Step();
    }
    EXPECT_EQ(Balls(), 10);
    EXPECT_EQ(balls[0].get(), nullptr);
    EXPECT_EQ(shooter->transform().GetChild(0)->sceneObject(), balls[1].get());
    // Two throws in one frame still keep ten.
    shooter->Shoot();
    shooter->Shoot();
    runtime.Step();
    EXPECT_EQ(Balls(), 10);
    // Thirteen balls have been thrown by now and the last ten stay, so the first three, up to
    // index 2, are gone.
    EXPECT_EQ(balls[2].get(), nullptr);
}

TEST_F(BallShooterTest, HoldingBackQuitsOnAndroidOnly) {
    runtime.input().PressBack();
    runtime.StepFrames(3);
    EXPECT_FALSE(Application::IsQuitting());
    // Back is still held from before, so the platform is the one thing that changes between the
    // two checks.
    Application::SetPlatform(RuntimePlatform::Android);
    runtime.StepFrames(3);
    EXPECT_TRUE(Application::IsQuitting());
}

}  // namespace
