/*
 * Moves a camera with a small trigger sphere in and out of tagged boxes and checks when the blur
 * switches on, how it fades in and what it draws. BlurTrigger counts the boxes the sphere is in
 * and enables the post-processing effect while there are some; the effect then runs its fade and
 * writes the blur strength into the material. The first tests go through physics steps and look at
 * the count and the enabled flag. The later ones switch the effect by hand and look at image
 * sizes, material values and recorded blits.
 */
#include "SessionTestUtil.h"
#include "ar_session/BlurOnCollisionPostProcessing.h"
#include "ar_session/BlurTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"

using namespace Engine;
using CameraHelper::BlurOnCollisionPostProcessing;
using CameraHelper::BlurTrigger;

namespace {

// Frames of 0.025 s, so that five frames are half the fade; one physics step in each.
class CollisionBlurTest : public SessionTest::SessionFixture {
protected:
    CollisionBlurTest() : SessionFixture(0.025) {
        // The physics step equals the frame length, so one Step is enough for an enter or exit to
        // be reported.
        Time::SetFixedDeltaTime(0.025f);
        EmptyScene();
        eye = SceneObject::Create("ARCamera");
        eye->AddComponent<Camera>();
        auto* probe = eye->AddComponent<SphereCollider>();
        probe->radius = 0.1f;
        probe->isTrigger = true;
        effect = eye->AddComponent<BlurOnCollisionPostProcessing>();
        // Switched off before it gets its material: a test that later sees the effect enabled
        // knows the trigger did it, and the material starts without a blur strength.
        effect->SetEnabled(false);
        effect->postprocessMaterial = material;
        trigger = eye->AddComponent<BlurTrigger>();
        trigger->blurOnCollisionPostProcessing.Reset(effect);
    }
    BoxCollider* Volume(const char* name, const Vector3& at, const char* tag = "blurcollider") {
        SceneObject* o = SceneObject::Create(name);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = Vector3(2.0f);
        return box;
    }
    void MoveCameraTo(const Vector3& p) { eye->transform().SetPosition(p); }

    // Initialised with the members, so it exists before the constructor body hands it to the
    // effect; tests read the blur strength through this same object.
    std::shared_ptr<Material> material =
        std::make_shared<Material>("Blur", Color::White(), "Hidden/Blur");
    SceneObject* eye = nullptr;
    BlurOnCollisionPostProcessing* effect = nullptr;
    BlurTrigger* trigger = nullptr;
};

TEST_F(CollisionBlurTest, OnlyTheBlurTagCountsInAnyCase) {
    struct Case {
        const char* tag;
        bool counts;
    };
    // Letter case is ignored, but the rest must match exactly: a space or an extra character
    // disqualifies a tag.
    const Case cases[] = {{"blurcollider", true},   {"BlurCollider", true},
                          {"BLURCOLLIDER", true},   {"blur collider", false},
                          {"blurcollider2", false}, {"Untagged", false}};
    for (const Case& c : cases) {
        BoxCollider* v = Volume("Volume", {0, 0, 0}, c.tag);
        EXPECT_EQ(BlurTrigger::Counts(v), c.counts) << c.tag;
        runtime.Step();
        EXPECT_EQ(effect->enabled(), c.counts) << c.tag;
        runtime.DestroyNow(*v->sceneObject());
        runtime.Step();
        EXPECT_FALSE(effect->enabled()) << c.tag;
    }
    EXPECT_FALSE(BlurTrigger::Counts(nullptr));
}

TEST_F(CollisionBlurTest, TheBlurStaysOnUntilEveryVolumeIsLeft) {
    MoveCameraTo({10, 0, 0});
    // With edges of 2, the left box spans x from -1.5 to 0.5 and the right one from -0.5 to 1.5.
    // The probe of radius 0.1 is in both at x = 0; at 1.3 it covers 1.2 to 1.4 and is in the right
    // box alone; at 10 it is clear of both.
    Volume("Left", {-0.5f, 0, 0});
    Volume("Right", {0.5f, 0, 0});  // overlapping the first around x = 0
    runtime.Step();
    EXPECT_FALSE(effect->enabled());

    MoveCameraTo({0, 0, 0});  // inside both
    runtime.Step();
    EXPECT_EQ(trigger->activeTriggerCount(), 2);
    EXPECT_TRUE(effect->enabled());

    MoveCameraTo({1.3f, 0, 0});  // out of the left one only
    runtime.StepFrames(3);
    EXPECT_EQ(trigger->activeTriggerCount(), 1);
    EXPECT_TRUE(effect->enabled());

    MoveCameraTo({10, 0, 0});
    runtime.Step();  // the exit comes in this frame's physics step; no stay keeps it on
    EXPECT_EQ(trigger->activeTriggerCount(), 0);
    EXPECT_FALSE(effect->enabled());
}

TEST_F(CollisionBlurTest, AVolumeThatGoesWhileTheCameraIsInsideSwitchesTheBlurOff) {
    const std::function<void(SceneObject&)> ways[] = {
        [this](SceneObject& o) { runtime.DestroyNow(o); },
        [](SceneObject& o) { Destroy(&o); },  // at the end of the frame
        [](SceneObject& o) { o.SetActive(false); },
        [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
    };
    for (const auto& goAway : ways) {
        // Held through a Ref because two of the four ways destroy the object: the Ref then yields
        // null below, while a merely disabled object is still there and is removed before the next
        // round.
        const Ref<SceneObject> volume(Volume("Volume", {0, 0, 0})->sceneObject());
        runtime.Step();
        ASSERT_TRUE(effect->enabled());
        goAway(*volume);
        // Destroy acts at the end of the first frame, so its exit can come as late as the second.
        runtime.StepFrames(2);
        EXPECT_EQ(trigger->activeTriggerCount(), 0);
        EXPECT_FALSE(effect->enabled());
        if (SceneObject* o = volume.get()) runtime.DestroyNow(*o);
        runtime.Step();
    }
}

TEST_F(CollisionBlurTest, StayReportsAloneKeepTheBlurOn) {
    // The camera's probe turned off and on while inside: the exit and the new enter keep the
    // count right, and the blur never flickers off in between.
    Volume("Volume", {0, 0, 0});
    runtime.Step();
    ASSERT_TRUE(effect->enabled());
    auto* probe = eye->GetComponent<SphereCollider>();
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    runtime.Step();
    // A lost exit would leave 2 here and a lost enter 0.
    EXPECT_EQ(trigger->activeTriggerCount(), 1);
    EXPECT_TRUE(effect->enabled());
}

TEST_F(CollisionBlurTest, TheFadeShrinksTheImageAndRaisesTheBlurOverAQuarterSecond) {
    effect->SetEnabled(true);
    int w = 0;
    int h = 0;
    effect->IntermediateSize(1080, 1920, w, h);
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 1920);
    EXPECT_FLOAT_EQ(material->GetFloat("_BlurSize"), 0.0f);

    // The factor goes from 1 to 0.05, so half way it is (1 + 0.05) / 2 = 0.525, giving 1080 x
    // 0.525 = 567 and 1920 x 0.525 = 1008. The strength rises from 0 to 0.05 and stands at 0.025.
    runtime.StepFrames(5);  // 0.125 s: half way
    EXPECT_NEAR(effect->tweenResolutionFactor(), 0.525f, 1e-5f);
    effect->IntermediateSize(1080, 1920, w, h);
    EXPECT_EQ(w, 567);
    EXPECT_EQ(h, 1008);
    EXPECT_NEAR(material->GetFloat(BlurOnCollisionPostProcessing::BlurSize()), 0.025f, 1e-5f);

    // Eleven frames in all make 0.275 s, just past the end of the fade, where the size must hold
    // at 5 percent: 54 x 96.
    runtime.StepFrames(6);
    effect->IntermediateSize(1080, 1920, w, h);
    EXPECT_EQ(w, 54);
    EXPECT_EQ(h, 96);
    EXPECT_FLOAT_EQ(material->GetFloat("_BlurSize"), 0.05f);

    // Enabling again restarts from no blur, also in the middle of a fade.
    effect->SetEnabled(false);
    effect->SetEnabled(true);
    runtime.StepFrames(2);
    effect->SetEnabled(false);
    effect->SetEnabled(true);
    EXPECT_FLOAT_EQ(effect->tweenResolutionFactor(), 1.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_BlurSize"), 0.0f);
    // Five frames after the restart give the half-way value again; the two frames run before it
    // must not count.
    runtime.StepFrames(5);
    EXPECT_NEAR(effect->tweenResolutionFactor(), 0.525f, 1e-5f);

    // Disabling stops the fade where it is.
    effect->SetEnabled(false);
    runtime.StepFrames(5);
    EXPECT_NEAR(effect->tweenResolutionFactor(), 0.525f, 1e-5f);
}

TEST_F(CollisionBlurTest, DrawsThroughAReducedImageWithBothPasses) {
    effect->SetEnabled(true);
    runtime.StepFrames(11);  // full blur
    RenderTexture source(1080, 1920);
    RenderTexture destination(1080, 1920);
    Graphics::ClearBlits();
    effect->OnRenderImage(source, &destination);
    const std::vector<BlitRecord>& blits = Graphics::Blits();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].sourceWidth, 1080);
    EXPECT_EQ(blits[0].destinationWidth, 54);
    EXPECT_EQ(blits[0].destinationHeight, 96);
    EXPECT_EQ(blits[0].pass, 0);
    EXPECT_EQ(blits[0].material, material.get());
    EXPECT_EQ(blits[1].sourceWidth, 54);
    EXPECT_EQ(blits[1].destinationWidth, 1080);
    EXPECT_EQ(blits[1].pass, 1);
    // The intermediate image is a temporary one and has to be given back by the end of the call.
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);

    // A tiny picture still gets an intermediate image of at least 1 x 1.
    RenderTexture tiny(8, 8);
    Graphics::ClearBlits();
    effect->OnRenderImage(tiny, nullptr);
    ASSERT_EQ(Graphics::Blits().size(), 2u);
    // 0.05 of 8 is 0.4, which would give a size of zero without the lower limit.
    EXPECT_EQ(Graphics::Blits()[0].destinationWidth, 1);
    EXPECT_EQ(Graphics::Blits()[0].destinationHeight, 1);
}

TEST_F(CollisionBlurTest, WithoutAMaterialThePicturePassesUnchanged) {
    effect->postprocessMaterial = nullptr;
    effect->SetEnabled(true);
    // The time of a full fade passes, and the picture must still go through at full size with no
    // intermediate image.
    runtime.StepFrames(11);
    RenderTexture source(1080, 1920);
    RenderTexture destination(1080, 1920);
    Graphics::ClearBlits();
    effect->OnRenderImage(source, &destination);
    const std::vector<BlitRecord>& blits = Graphics::Blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].material, nullptr);  // a plain copy
    EXPECT_EQ(blits[0].sourceWidth, 1080);
    EXPECT_EQ(blits[0].destinationWidth, 1080);
    EXPECT_EQ(blits[0].destinationHeight, 1920);
    EXPECT_FALSE(material->HasProperty("_BlurSize"));  // never written
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
}

}  // namespace
