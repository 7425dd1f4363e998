/*
 * Runs the tweens for colours, alpha, fill, anchored position and text on real elements, and reads
 * the component values halfway and at the end. Time passes only through StepFrames, so every
 * expected value follows from a frame count. Some tests change a component in mid-tween to pin
 * down which channels a tween writes, and others kill tweens by target or destroy the element
 * under them.
 */
#include "UiTestUtil.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

using namespace Engine;

namespace {

// Frames of 1/64 s; a tween of 0.5 s is halfway after 16 frames.
class UiTweensTest : public UiTest::UiFixture {
protected:
    // With linear easing half the time means half the way, which the midpoint checks count on.
    UiTweensTest() { tweens.SetDefaultEase(Tween::Ease::Linear); }
    SceneObject* Element() {
        RectTransform* canvas = MakeRect("Canvas");
        canvas->sceneObject()->AddComponent<Canvas>();
        return MakeRect("Element", canvas)->sceneObject();
    }
};

TEST_F(UiTweensTest, ColourAlphaAndFill) {
    SceneObject* o = Element();
    auto* image = o->AddComponent<Image>();
    auto* label = SceneObject::Create("Label")->AddComponent<Text>();
    auto* group = o->AddComponent<CanvasGroup>();
    image->color = Color(1, 1, 1, 1);
    image->fillAmount = 0.0f;
    label->color = Color(0, 0, 1, 1);

    // The first 16 frames are 0.25 s, half of each tween; the next 16 finish them.
    Tween::ColorTo(*image, Color(0, 0, 0, 0), 0.5f);
    Tween::Fade(*label, 0.0f, 0.5f);
    Tween::Fade(*group, 0.0f, 0.5f);
    Tween::Fill(*image, 1.0f, 0.5f);
    runtime.StepFrames(16);
    EXPECT_NEAR(image->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
    // A fade writes only alpha: a colour change meanwhile stays.
    label->color.r = 1.0f;
    runtime.StepFrames(16);
    EXPECT_EQ(image->color, Color(0, 0, 0, 0));
    EXPECT_EQ(image->fillAmount, 1.0f);
    EXPECT_EQ(group->alpha, 0.0f);
    // Blue 1 is from the start, red 1 was written in mid-fade, and alpha 0 comes from the tween.
    EXPECT_EQ(label->color, Color(1, 0, 1, 0));
}

TEST_F(UiTweensTest, AnchoredPositionAxesAndTargets) {
    RectTransform* rect = Element()->GetComponent<RectTransform>();
    rect->SetAnchoredPosition({10, 20});
    Tween::Handle x = Tween::AnchorMoveX(*rect, 110, 0.5f);
    // The rectangle itself is the tween's target, the key that Kill(rect) uses below.
    EXPECT_EQ(x.Target(), rect);
    runtime.StepFrames(16);
    // The other axis may change meanwhile.
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, 99});
    runtime.StepFrames(16);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 110);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 99);

    Tween::AnchorMoveY(*rect, -1, 0.5f);
    Tween::AnchorMove(*rect, {0, 0}, 1.0f);
    // The finished x tween no longer counts, so just the two new ones are killed.
    EXPECT_EQ(tweens.Kill(rect), 2u);
    runtime.StepFrames(40);
    // 40 frames would have completed the 0.5 s move to -1 had it lived.
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 99);

    // From (110, 99) to (-110, -99), the halfway point is (0, 0).
    Tween::AnchorMove(*rect, {-110, -99}, 0.5f);
    runtime.StepFrames(16);
    EXPECT_NEAR(rect->AnchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(UiTweensTest, TypingAText) {
    auto* label = SceneObject::Create("Label")->AddComponent<Text>();
    Tween::TypeText(*label, "abcd", 0.5f);
    runtime.StepFrames(8);
    // 8 frames are 0.125 s, a quarter of the time, so one of four letters shows.
    EXPECT_EQ(label->text, "a");
    runtime.StepFrames(24);
    EXPECT_EQ(label->text, "abcd");
}

TEST_F(UiTweensTest, ADestroyedElementIsNoLongerTouched) {
    SceneObject* o = Element();
    auto* image = o->AddComponent<Image>();
    Tween::Handle fill = Tween::Fill(*image, 0.0f, 0.5f);
    Tween::Handle move = Tween::AnchorMoveX(*o->GetComponent<RectTransform>(), 50, 0.5f);
    runtime.StepFrames(4);
    Destroy(o);
    runtime.StepFrames(40);  // would write into freed components
    // 44 frames exceed the 32 the tweens needed, but destruction must end them too.
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(move.IsActive());
}

}  // namespace
