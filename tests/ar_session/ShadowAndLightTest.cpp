/*
 * Checks a shadow projector that fits its reach and footprint to its parent's world scale, and a
 * light that blends in the estimate of a camera frame. The shadow tests change the item's scale or
 * ask for a redraw and then step the runtime, because the controller does this work in its frame.
 * The light tests send a frame through the feed's event and read the light at once, without a
 * step. Both fixtures assemble their object while it is inactive and activate it last, so the
 * components start from the finished setup.
 */
#include <functional>

#include "SessionTestUtil.h"
#include "ar_session/LightEstimation.h"
#include "ar_session/ShadowProjectorController.h"
#include "platform/ar/CameraComponents.h"
#include "platform/render/Light.h"
#include "platform/render/Projector.h"
#include "platform/render/ShadowTargetDrawer.h"

using namespace Engine;
using AugmentedReality::LightEstimation;
using AugmentedReality::ShadowProjectorController;

namespace {

// Item (scaled in the tests) / Shadow: Projector (size 0.8), ShadowTargetDrawer, controller.
class ShadowProjectorTest : public SessionTest::SessionFixture {
protected:
    ShadowProjectorTest() {
        EmptyScene();
        item = SceneObject::Create("Item");
        SceneObject* shadow = SceneObject::Create("Shadow", &item->transform());
        shadow->transform().SetLocalPosition({0.2f, 3.0f, -0.1f});
        shadow->SetActive(false);
        projector = shadow->AddComponent<Projector>();
        projector->orthographicSize = 0.8f;
        // Differs from the 0 that the controller has to set, so the first test can see the change.
        projector->nearClipPlane = 0.3f;
        drawer = shadow->AddComponent<ShadowTargetDrawer>();
        controller = shadow->AddComponent<ShadowProjectorController>();
        shadow->SetActive(true);
        drawer->Drawn();  // the back end's first drawing
    }
    void ScaleTo(float s) {
        item->transform().SetLocalScale(Vector3(s));
        runtime.Step();
    }

    SceneObject* item = nullptr;
    Projector* projector = nullptr;
    ShadowTargetDrawer* drawer = nullptr;
    ShadowProjectorController* controller = nullptr;
};

TEST_F(ShadowProjectorTest, SitsAboveTheFloorAndReachesJustBelowIt) {
    EXPECT_FLOAT_EQ(projector->nearClipPlane, 0.0f);
    runtime.Step();
    EXPECT_FLOAT_EQ(projector->orthographicSize, 0.8f);  // world scale 1: never changed
    // The projector sits 0.1 above the item, so a reach of 0.105 ends 0.005 below it.
    EXPECT_FLOAT_EQ(projector->farClipPlane, 0.105f);
    // The sideways offsets come from the scene; just the height of 3.0 is replaced.
    SessionTest::ExpectNear(controller->transform().LocalPosition(), {0.2f, 0.1f, -0.1f});
}

TEST_F(ShadowProjectorTest, TheFootprintFollowsTheWorldScaleFromItsSizeAtScaleOne) {
    struct Step {
        float scale;
        float size;
    };
    // The size is 0.8 times the scale, so 0.25 gives 0.2. The order matters: a size computed from
    // the ratio to the previous scale would divide by zero after the row with scale 0.
    const Step steps[] = {
        {0.5f, 0.4f},  {1.0f, 0.8f}, {1.0000005f, 0.8f},  // a change of 0.000001 or less is ignored
        {0.0f, 0.8f},                                     // through 0: the size is kept ...
        {0.25f, 0.2f},  // ... and comes back from its size at scale 1
        {2.0f, 1.6f},
    };
    for (const Step& s : steps) {
        ScaleTo(s.scale);
        EXPECT_NEAR(projector->orthographicSize, s.size, 1e-6f) << s.scale;
        // The reach follows the current scale in every frame.
        EXPECT_NEAR(projector->farClipPlane, s.scale * 0.105f, 1e-6f) << s.scale;
    }
}

TEST_F(ShadowProjectorTest, RedrawRequestsOfOneFrameMakeOneRedraw) {
    runtime.Step();
    EXPECT_FALSE(drawer->IsDirty());
    controller->SetDirty();
    controller->SetDirty();
    EXPECT_FALSE(drawer->IsDirty());  // carried out in the controller's next frame
    runtime.Step();
    EXPECT_TRUE(drawer->IsDirty());
    EXPECT_FALSE(controller->IsDirty());
    // Takes the drawer's flag down again. If the second SetDirty had been queued separately, the
    // next step would raise it once more.
    drawer->Drawn();
    runtime.Step();
    EXPECT_FALSE(drawer->IsDirty());  // no second request
}

class LightEstimationTest : public SessionTest::SessionFixture {
protected:
    // A light (intensity 1, 6500 K, colour (1, 0.5, 0)) with the estimation, and the AR
    // camera's frame feed.
    void Make(RuntimePlatform platform = RuntimePlatform::Android) {
        // Has to come before the object is activated, since the platform decides whether the
        // estimation listens to the feed.
        Application::SetPlatform(platform);
        EmptyScene();
        feed = SceneObject::Create("ARCamera")->AddComponent<AR::CameraFrameFeed>();
        SceneObject* o = SceneObject::Create("Sun");
        o->SetActive(false);
        light = o->AddComponent<Light>();
        light->intensity = 1.0f;
        light->colorTemperature = 6500.0f;
        light->color = Color(1.0f, 0.5f, 0.0f, 1.0f);
        estimation = o->AddComponent<LightEstimation>();
        o->SetActive(true);
    }
    // An empty optional means that the frame carries no estimate of that kind.
    void Frame(std::optional<float> brightness, std::optional<float> kelvin,
               std::optional<Color> correction) {
        AR::CameraFrame f;
        f.lightEstimation.averageBrightness = brightness;
        f.lightEstimation.averageColorTemperature = kelvin;
        f.lightEstimation.colorCorrection = correction;
        feed->frameReceived.Invoke(f);
    }

    AR::CameraFrameFeed* feed = nullptr;
    Light* light = nullptr;
    LightEstimation* estimation = nullptr;
};

TEST_F(LightEstimationTest, TheEstimateIsBlendedByItsWeight) {
    struct Case {
        float mix;
        float stored;
        float intensity, kelvin;
        Color color;
    };
    // With weight 0.5 the intensity is 1 + (0.4 - 1) * 0.5 = 0.7. Weights of 1.5 and -2 are
    // clamped to 1 and 0, and the clamped value is written back. The blend starts from the light's
    // original values, not from the last result: the first row leaves 0.4, yet weight 0 in the
    // second gives 1.0 again.
    const Case cases[] = {
        {1.0f, 1.0f, 0.4f, 4500.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0.0f, 0.0f, 1.0f, 6500.0f, {1.0f, 0.5f, 0.0f, 1.0f}},
        {0.5f, 0.5f, 0.7f, 5500.0f, {0.5f, 0.25f, 0.5f, 1.0f}},
        {1.5f, 1.0f, 0.4f, 4500.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {-2.0f, 0.0f, 1.0f, 6500.0f, {1.0f, 0.5f, 0.0f, 1.0f}},
    };
    Make();
    for (const Case& c : cases) {
        estimation->mixEstimation = c.mix;
        Frame(0.4f, 4500.0f, Color(0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_FLOAT_EQ(estimation->mixEstimation, c.stored) << c.mix;
        EXPECT_FLOAT_EQ(light->intensity, c.intensity) << c.mix;
        EXPECT_FLOAT_EQ(light->colorTemperature, c.kelvin) << c.mix;
        EXPECT_EQ(light->color, c.color) << c.mix;
    }
    // The getters return the estimate without the weight: the last row was clamped to 0 and left
    // the light at 1.0, but the brightness still reads 0.4.
    EXPECT_FLOAT_EQ(*estimation->Brightness(), 0.4f);
    EXPECT_FLOAT_EQ(*estimation->ColorTemperature(), 4500.0f);
}

TEST_F(LightEstimationTest, AnEstimateTheFrameLacksLeavesThatPropertyAlone) {
    Make();
    estimation->mixEstimation = 1.0f;
    // With weight 1 the brightness replaces the intensity outright, while the missing values must
    // not be taken as zero.
    Frame(0.3f, std::nullopt, std::nullopt);
    EXPECT_FLOAT_EQ(light->intensity, 0.3f);
    EXPECT_FLOAT_EQ(light->colorTemperature, 6500.0f);
    EXPECT_EQ(light->color, Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FALSE(estimation->ColorTemperature().has_value());
}

TEST_F(LightEstimationTest, ItListensOnlyWhileEnabledAndNeverInTheEditor) {
    Make();
    estimation->SetEnabled(false);
    Frame(0.2f, std::nullopt, std::nullopt);
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);
    estimation->SetEnabled(true);
    Frame(0.2f, std::nullopt, std::nullopt);
    // No weight was set in this test, so reaching exactly 0.2 also relies on a default weight of
    // 1.
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);

    // The first light is destroyed while the pointer still leads to it; Make then replaces the
    // feed, light and estimation pointers.
    runtime.DestroyNow(*light->sceneObject());
    Make(RuntimePlatform::DesktopEditor);
    Frame(0.2f, std::nullopt, std::nullopt);
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);  // the scene's values stay
    EXPECT_FALSE(estimation->Brightness().has_value());
}

}  // namespace
