/*
 * Checks a flood exhibit by stepping simulated time and reading the water's blend-shape weight and
 * the marker transforms. The fixture builds a camera, a water mesh and two markers, and keeps raw
 * pointers to them for the tests to read. Except for the first-frame test, which uses Build alone,
 * the tests go through BuildShown, so the item is started and shown before its first toggle. The
 * level runs backwards: weight 70 is dry and 0 is fully flooded. One runtime step is 0.05 s, and
 * expected values follow from the time since the last toggle.
 */
#include "ItemTestUtil.h"
#include "ar_items/ARItemRiroza.h"
#include "ar_session/ARDebugSessionController.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

using namespace Engine;
using AugmentedReality::Items::ARItemRiroza;
using ItemTest::ExpectVec;

namespace {

class ARItemRirozaTest : public ItemTest::ItemFixture {
protected:
    // Water (a skinned mesh with blend shapes "Wave" and "Normal", or only "Wave"), the
    // your-position and railway-bridge markers with their jump anchors, and an AR camera
    // at (0, 1, -2).
    ARItemRiroza* Build(bool withNormal = true) {
        SceneObject* eye = SceneObject::Create("ARCamera");
        eye->transform().SetPosition({0, 1, -2});
        auto* camera = eye->AddComponent<Camera>();
        SceneObject::Create("Session")
            ->AddComponent<AugmentedReality::ARDebugSessionController>()
            ->debugCamera = camera;
        cameraTransform = &eye->transform();

        auto mesh = std::make_shared<Mesh>("Water");
        const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        mesh->SetVertices(v);
        // The order of adding fixes the indices: Wave is 0 and Normal is 1, which Level() and the
        // weight checks rely on.
        mesh->AddBlendShape({"Wave", {Vector3(0, 1, 0), Vector3(0), Vector3(0)}, {}});
        if (withNormal)
            mesh->AddBlendShape({"Normal", {Vector3(0, -1, 0), Vector3(0), Vector3(0)}, {}});
        // The wiring runs in a callback so the item has its references before a test calls
        // Start(). The lambda captures the local mesh by reference, so it has to run before Build
        // returns.
        return BuildItem<ARItemRiroza>(true, true, [&](ARItemRiroza* item) {
            water = SceneObject::Create("Water", anchor)->AddComponent<SkinnedMeshRenderer>();
            water->SetSharedMesh(mesh);
            yourPosition = &SceneObject::Create("YourPosition", anchor)->transform();
            yourPosition->SetLocalPosition({0.3f, 0.0f, 0.0f});
            // Jump sits at its marker's origin, so a landed hop shows as equal world positions of
            // the two transforms.
            yourJump = &SceneObject::Create("Jump", yourPosition)->transform();
            bridge = &SceneObject::Create("RailwayBridge", anchor)->transform();
            bridge->SetLocalPosition({-0.3f, 0.0f, 0.0f});
            bridgeJump = &SceneObject::Create("Jump", bridge)->transform();
            item->_waterMesh = water;
            item->_yourPositionJumpAnchor = yourJump;
            item->_railwayBridgeJumpAnchor = bridgeJump;
        });
    }
    // Index 1 exists only when the mesh has the Normal shape; a test that builds without it must
    // read index 0 instead.
    float Level() const { return water->GetBlendShapeWeight(1); }  // "Normal"
    ARItemRiroza* BuildShown(bool withNormal = true) {
        ARItemRiroza* item = Build(withNormal);
        item->scales = {1.0f};
        Start();
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
        return item;
    }

    Transform* cameraTransform = nullptr;
    SkinnedMeshRenderer* water = nullptr;
    Transform* yourPosition = nullptr;
    Transform* yourJump = nullptr;
    Transform* bridge = nullptr;
    Transform* bridgeJump = nullptr;
};

TEST_F(ARItemRirozaTest, TheFirstFrameSetsTheDryStepAtOnce) {
    ARItemRiroza* item = Build();
    EXPECT_EQ(item->ExperienceStep(), -1);
    Start();
    EXPECT_EQ(item->ExperienceStep(), 0);
    EXPECT_FALSE(water->enabled());
    EXPECT_FLOAT_EQ(Level(), 70.0f);
    EXPECT_FLOAT_EQ(water->GetBlendShapeWeight(0), 0.0f);  // the other shape is left alone
    EXPECT_FLOAT_EQ(bridge->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(yourPosition->LocalScale().x, 0.0f);
}

TEST_F(ARItemRirozaTest, ARiseTakesTwoSecondsWithTheMarkersOnCue) {
    ARItemRiroza* item = BuildShown();
    item->ToggleExperienceStep();
    EXPECT_EQ(item->ExperienceStep(), 1);  // the step changes at once
    runtime.Step();
    EXPECT_TRUE(water->enabled());
    // One step into a linear two-second rise is 0.05 / 2 = 0.025 of the way, so 70 * 0.975 =
    // 68.25.
    EXPECT_NEAR(Level(), 70.0f * (1.0f - 0.05f / 2.0f), 1e-3f);
    Seconds(0.2);  // 0.25 s
    EXPECT_FLOAT_EQ(bridge->LocalScale().x, 0.0f);
    Seconds(0.75);  // 1.0 s: half way, linear
    EXPECT_NEAR(Level(), 35.0f, 1e-3f);
    Seconds(0.5);  // 1.5 s
    EXPECT_NEAR(yourPosition->LocalScale().x, 0.0f, 1e-6f);
    Seconds(0.1);  // 1.6 s
    EXPECT_GT(yourPosition->LocalScale().x, 0.0f);
    Seconds(0.15);  // 1.75 s: grown; the hop and spin run from 1.7 s
    EXPECT_FLOAT_EQ(yourPosition->LocalScale().x, 1.0f);
    EXPECT_GT(yourJump->Position().y, yourPosition->Position().y);
    const float turned = yourJump->LocalEulerAngles().y;
    // A wide band: 0.05 s into the hop it proves only that the spin has begun and is not yet over.
    EXPECT_GT(turned, 10.0f);
    EXPECT_LT(turned, 350.0f);
    Seconds(0.2);  // 1.95 s: landed, one full turn
    ExpectVec(yourJump->Position(), yourPosition->Position(), 1e-4f);
    // Compared as a rotation, because after a full turn the Euler angle may read as 0 or as nearly
    // 360.
    EXPECT_TRUE(Math::Approximately(yourJump->LocalRotation(), Math::Identity(), 0.01f));
    Seconds(0.05);  // 2.0 s
    EXPECT_NEAR(Level(), 0.0f, 1e-4f);
    EXPECT_FALSE(item->IsAnimating());
}

TEST_F(ARItemRirozaTest, ADrainTakesOneSecondAndEndsWithTheWaterOff) {
    ARItemRiroza* item = BuildShown();
    item->ToggleExperienceStep();
    // The rise must finish first: a drain lasts in proportion to the flood reached, so only a full
    // one takes the whole second.
    Seconds(2.0);
    item->ToggleExperienceStep();
    EXPECT_EQ(item->ExperienceStep(), 0);
    Seconds(0.5);
    EXPECT_NEAR(Level(), 35.0f, 1e-3f);
    EXPECT_TRUE(water->enabled());
    Seconds(0.5);
    EXPECT_FLOAT_EQ(Level(), 70.0f);
    EXPECT_FALSE(water->enabled());
    EXPECT_FLOAT_EQ(bridge->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(yourPosition->LocalScale().x, 0.0f);
}

TEST_F(ARItemRirozaTest, AToggleDuringARiseDrainsFromTheLevelReached) {
    ARItemRiroza* item = BuildShown();
    item->ToggleExperienceStep();
    Seconds(0.5);  // w = 0.25
    EXPECT_NEAR(Level(), 52.5f, 1e-3f);
    item->ToggleExperienceStep();
    EXPECT_NEAR(Level(), 52.5f, 1e-3f);  // no jump in the level
    runtime.Step();
    // The drain keeps its usual speed, so w = 0.25 needs 0.25 s. One step is a fifth of that: w
    // falls from 0.25 to 0.2 and the level is 70 * 0.8 = 56.
    EXPECT_NEAR(Level(), 70.0f * (1.0f - 0.2f), 1e-3f);  // 0.25 s for w 0.25 to 0
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Level(), 70.0f);
    EXPECT_FALSE(water->enabled());
    // So short that the marker and hop steps fall before 0: they start at once.
    item->ToggleExperienceStep();
    // 0.1 s of rise gives w = 0.05, so the drain that follows lasts a single step.
    Seconds(0.1);
    item->ToggleExperienceStep();  // 0.05 s of drain
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Level(), 70.0f);
    EXPECT_FLOAT_EQ(bridge->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(yourPosition->LocalScale().x, 0.0f);
    ExpectVec(bridgeJump->Position(), bridge->Position(), 1e-4f);
}

TEST_F(ARItemRirozaTest, AResetWhileFloodedIsDryAtOnce) {
    ARItemRiroza* item = BuildShown();
    item->ToggleExperienceStep();
    // The reset comes half way up the rise, at level 35, with step 1 already reported.
    Seconds(1.0);
    item->InitAndHide();
    EXPECT_EQ(item->ExperienceStep(), 0);
    EXPECT_FALSE(item->IsAnimating());
    EXPECT_FLOAT_EQ(Level(), 70.0f);
    EXPECT_FALSE(water->enabled());
    // Longer than the 1.0 s the rise had left, so a tween or marker cue that survived the reset
    // would show in the checks below.
    Seconds(1.5);
    EXPECT_FLOAT_EQ(Level(), 70.0f);
    EXPECT_FLOAT_EQ(bridge->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(yourPosition->LocalScale().x, 0.0f);
}

TEST_F(ARItemRirozaTest, WithoutTheNormalShapeTheWaterStillTogglesAndTheMarkersMove) {
    Log::ScopedCapture log;
    ARItemRiroza* item = BuildShown(false);
    item->ToggleExperienceStep();
    runtime.Step();
    EXPECT_TRUE(water->enabled());
    Seconds(2.0);
    EXPECT_FLOAT_EQ(yourPosition->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(bridge->LocalScale().x, 0.0f);
    item->ToggleExperienceStep();
    Seconds(1.0);
    EXPECT_FALSE(water->enabled());
    EXPECT_FLOAT_EQ(water->GetBlendShapeWeight(0), 0.0f);
    // Two toggles but one message: the missing shape is reported once, not on each change.
    EXPECT_EQ(log->Count("no blend shape \"Normal\""), 1u);
}

TEST_F(ARItemRirozaTest, MarkersFaceTheViewerAboutTheVerticalAxisOnly) {
    BuildShown();
    cameraTransform->SetPosition({2.0f, 3.0f, 0.0f});
    runtime.Step();
    for (Transform* marker : {yourPosition, bridge}) {
        // The camera's height is replaced by the marker's, so the expected direction is horizontal
        // although the camera stands at y = 3.
        const Vector3 toCamera =
            Math::Normalize(Vector3(2.0f, marker->Position().y, 0.0f) - marker->Position());
        ExpectVec(marker->Forward(), toCamera, 1e-4f);
        EXPECT_NEAR(marker->Forward().y, 0.0f, 1e-6f);
    }
    // Right above a marker: it keeps its heading.
    const Quaternion before = bridge->Rotation();
    // From straight above, the horizontal direction has zero length and gives no heading, so the
    // last rotation has to stay.
    cameraTransform->SetPosition(bridge->Position() + Vector3(0, 2, 0));
    runtime.Step();
    EXPECT_TRUE(Math::Approximately(bridge->Rotation(), before, 1e-3f));
}

}  // namespace
