/*
 * Checks the camera's conversions between world, viewport and screen space, its frustum planes and
 * the lookup of cameras in the scene. The expected values come from plain trigonometry or from the
 * projection matrix, so a mistake shared by a conversion and its inverse still shows. The fixture
 * builds a runtime, an active scene and one posed camera for the tests to work on. Viewport x and
 * y run from 0 to 1 from the bottom left corner, while z is the distance in front of the camera in
 * world units.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

using namespace Engine;

namespace {

// Compares component by component with non-fatal checks, so one failure still reports the other
// axes.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // The scene is made active before the object is created, because Create is given no scene
        // to put it in.
        Scene* scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(scene);
        SceneObject* o = SceneObject::Create("Camera");
        camera = o->AddComponent<Camera>();
        // Turned and moved, so that the conversions cannot get by with the identity.
        o->transform().SetPositionAndRotation(Vector3(1.0f, 2.0f, -3.0f),
                                              Math::Euler(10.0f, 35.0f, 0.0f));
    }

    // Members are initialised before the constructor body runs, so the runtime already exists when
    // the body creates the scene.
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    Camera* camera = nullptr;
};

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
    EXPECT_EQ(camera->pixelWidth(), 1080);
    EXPECT_EQ(camera->pixelHeight(), 1920);
    EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920.0f);
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
    // An aspect that was set wins over the screen's until ResetAspect, which goes back to the
    // current screen size and not to the one at the time of the call to SetAspect.
    camera->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 1920.0f / 1080.0f);
}

TEST_F(CameraTest, ViewportPointsMapToTheFrustumAndBack) {
    const Transform& t = camera->transform();
    // Half of a 60 degree vertical field of view, which the camera must have by default for these
    // cases to hold. At depth d the view reaches d * tanV up and d * tanH sideways.
    const float tanV = std::tan(30.0f * Math::Deg2Rad);
    const float tanH = tanV * camera->aspect();
    struct Case {
        Vector3 viewport;
        Vector3 local;  // in the camera's own space
    };
    // The local offset is (viewport - 0.5) * 2 * tan * depth. For the last case y is (0.4 - 0.5) *
    // 2 * tanV * 1 = -0.2 * tanV.
    const Case cases[] = {
        {{0.5f, 0.5f, 4.0f}, {0.0f, 0.0f, 4.0f}},
        {{1.0f, 1.0f, 2.0f}, {2.0f * tanH, 2.0f * tanV, 2.0f}},
        {{0.0f, 0.0f, 10.0f}, {-10.0f * tanH, -10.0f * tanV, 10.0f}},
        {{0.5f, 0.4f, 1.0f}, {0.0f, -0.2f * tanV, 1.0f}},
    };
    for (const Case& c : cases) {
        const Vector3 world = t.TransformPoint(c.local);
        ExpectNear(camera->ViewportToWorldPoint(c.viewport), world);
        ExpectNear(camera->WorldToViewportPoint(world), c.viewport);
    }
}

TEST_F(CameraTest, ViewportAgreesWithTheProjectionMatrix) {
    // The product applies right to left: world to camera space first, then the projection.
    const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    for (const Vector3 viewport : {Vector3(0.2f, 0.7f, 3.0f), Vector3(0.9f, 0.1f, 50.0f)}) {
        const Vector3 world = camera->ViewportToWorldPoint(viewport);
        const Vector3 ndc = Math::MultiplyPoint(viewProjection, world);
        // Normalised device coordinates run from -1 to 1, so -0.6 maps to viewport 0.2. Depth is
        // left out, as projected depth is not a distance in world units.
        EXPECT_NEAR((ndc.x + 1.0f) * 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1.0f) * 0.5f, viewport.y, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenPointsArePixelsOfTheViewport) {
    // On the 1080 x 1920 screen, 0.5 * 1080 = 540 and 0.4 * 1920 = 768; z passes through
    // unchanged.
    ExpectNear(camera->ViewportToScreenPoint({0.5f, 0.4f, 0.0f}), {540.0f, 768.0f, 0.0f});
    ExpectNear(camera->ScreenToViewportPoint({270.0f, 1920.0f, 5.0f}), {0.25f, 1.0f, 5.0f});
    const Vector3 world = camera->ScreenToWorldPoint({100.0f, 200.0f, 7.0f});
    // Pixel values are in the hundreds, so rounding errors are larger than in viewport units and
    // need a wider tolerance.
    ExpectNear(camera->WorldToScreenPoint(world), {100.0f, 200.0f, 7.0f}, 1e-2f);
}

TEST_F(CameraTest, ScreenPointRaysStartOnTheNearPlaneAndPassThroughThePoint) {
    const Vector3 screen(800.0f, 300.0f, 0.0f);
    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_NEAR(camera->WorldToViewportPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
    // Each point along the ray must project back to the pixel it was cast from; 20 units out is
    // one sample.
    const Vector3 far = ray.GetPoint(20.0f);
    const Vector3 onScreen = camera->WorldToScreenPoint(far);
    EXPECT_NEAR(onScreen.x, screen.x, 0.05f);
    EXPECT_NEAR(onScreen.y, screen.y, 0.05f);
    ExpectNear(camera->ViewportPointToRay({0.5f, 0.5f, 0.0f}).direction,
               camera->transform().Forward());
}

TEST_F(CameraTest, FrustumPlanesSeparateInsideFromOutside) {
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 20.0f;
    // Taken after both clip distances are set, so that the planes lie at 0.5 and 20.
    const FrustumPlanes planes = camera->CalculateFrustumPlanes();
    // Plane normals point into the frustum, so a point is inside when its distance to no plane is
    // negative. The small margin absorbs rounding for points on a plane.
    auto inside = [&](const Vector3& viewport) {
        const Vector3 p = camera->ViewportToWorldPoint(viewport);
        for (const Plane& plane : planes) {
            if (plane.GetDistanceToPoint(p) < -1e-4f) return false;
        }
        return true;
    };
    EXPECT_TRUE(inside({0.5f, 0.5f, 5.0f}));
    EXPECT_TRUE(inside({0.01f, 0.99f, 19.0f}));
    EXPECT_FALSE(inside({-0.05f, 0.5f, 5.0f}));  // left of the left plane
    EXPECT_FALSE(inside({0.5f, 1.05f, 5.0f}));   // above the top plane
    EXPECT_FALSE(inside({0.5f, 0.5f, 0.4f}));    // before the near plane
    EXPECT_FALSE(inside({0.5f, 0.5f, 20.5f}));   // beyond the far plane
    EXPECT_FALSE(inside({0.5f, 0.5f, -3.0f}));   // behind the camera
}

TEST_F(CameraTest, BoxTestsAgainstTheFrustum) {
    // Puts the camera at the origin looking along +z, so the box coordinates below can be read as
    // camera space.
    camera->transform().SetPositionAndRotation(Vector3(0.0f), Math::Identity());
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 10.0f;
    const FrustumPlanes planes = camera->CalculateFrustumPlanes();
    struct Case {
        const char* what;
        Bounds box;
        bool visible;
    };
    // A box counts as visible when some part of it reaches in, wherever its centre is. At depth 5
    // the half width is 5 * tan(30°) * 1080 / 1920, about 1.62, so the box centred at x = -2 has
    // its centre outside but its right side inside. Likewise the box around the camera is centred
    // before the near plane but extends past 0.3.
    const Case cases[] = {
        {"in front", Bounds({0, 0, 5}, {1, 1, 1}), true},
        {"behind", Bounds({0, 0, -5}, {1, 1, 1}), false},
        {"around the camera", Bounds({0, 0, 0}, {2, 2, 2}), true},
        {"straddling the far plane", Bounds({0, 0, 10}, {1, 1, 1}), true},
        {"beyond the far plane", Bounds({0, 0, 12}, {1, 1, 1}), false},
        {"far to the right", Bounds({20, 0, 5}, {1, 1, 1}), false},
        {"poking in from the left", Bounds({-2.0f, 0, 5}, {1, 1, 1}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Frustum::TestPlanesAABB(planes, c.box), c.visible) << c.what;
    }
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    camera->sceneObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), camera);
    SceneObject* other = SceneObject::Create("Other");
    Camera* second = other->AddComponent<Camera>();
    second->depth = -1.0f;
    const std::vector<Camera*> all = Camera::allCameras();
    // Fatal, because the next check indexes into the list.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], second);  // lower depth first
    camera->SetEnabled(false);
    // The second camera is still enabled but has no tag, so it does not stand in as main.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
