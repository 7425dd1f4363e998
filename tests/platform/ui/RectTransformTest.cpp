/*
 * Checks rectangle layout, canvas scaling, scene loading and canvas groups through real scene
 * objects in a stepped runtime. The tests build a small tree under a canvas, change anchors,
 * pivots, sizes or the screen, and then compare the anchored position with the transform's local
 * or world position. The canvas has its pivot in the centre, so on the 1080 x 1920 screen its
 * corners lie at plus or minus 540 and 960, which is where most expected numbers come from. Direct
 * setters are checked at once, while scaler and orientation changes are checked after a runtime
 * step.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "UiTestUtil.h"
#include "platform/device/Screen.h"
#include "platform/engine/Lookup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Engine;

namespace {

class RectTransformTest : public UiTest::UiFixture {
protected:
    // A screen-space canvas on the default 1080 x 1920 screen.
    RectTransform* MakeCanvas() {
        // With no parent given, MakeRect makes a root object. The Canvas joins the RectTransform
        // already on it, and the rectangle has the screen's size without a step.
        RectTransform* root = MakeRect("Canvas");
        root->sceneObject()->AddComponent<Canvas>();
        return root;
    }
};

// The tolerance is absolute, because the expected values come from float sums and products in the
// hundreds.
void ExpectVec(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(RectTransformTest, AnchoredPositionIsMeasuredFromTheAnchorReference) {
    RectTransform* canvas = MakeCanvas();
    ExpectVec(canvas->RectSize(), {1080, 1920});

    // Anchored at the parent's lower-left corner, pivot lower-left.
    RectTransform* corner = MakeRect("Corner", canvas);
    corner->SetAnchorMin({0, 0});
    corner->SetAnchorMax({0, 0});
    corner->SetPivot({0, 0});
    corner->SetAnchoredPosition({10, 20});
    const Vector3 local = corner->transform().LocalPosition();
    // The parent's lower-left corner is at (-540, -960) from its centre pivot, so the offset (10,
    // 20) gives a local position of (-530, -940).
    EXPECT_FLOAT_EQ(local.x, -540 + 10);
    EXPECT_FLOAT_EQ(local.y, -960 + 20);

    // Moving the transform is moving the anchored position (also in world space).
    corner->transform().SetPosition(Vector3(0, 0, 5));
    // World (0, 0) is the canvas centre here, which lies 540 right of and 960 above the lower-left
    // anchor.
    ExpectVec(corner->AnchoredPosition(), {540, 960});
    EXPECT_FLOAT_EQ(corner->transform().LocalPosition().z, 5);
    // An anchored position has only x and y, so writing it must leave the depth of 5 alone.
    corner->SetAnchoredPosition({1, 2});
    EXPECT_FLOAT_EQ(corner->transform().LocalPosition().z, 5);

    // Stretched: the size follows the parent, less the size delta.
    RectTransform* panel = MakeRect("Panel", canvas);
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({-20, -40});
    // The anchor box is the whole parent: 1080 - 20 = 1060 wide and 1920 - 40 = 1880 high.
    ExpectVec(panel->RectSize(), {1060, 1880});
    const Rect r = panel->LocalRect();
    // LocalRect is measured from the pivot. With the pivot still in the middle, the left edge is
    // at -1060 / 2.
    EXPECT_FLOAT_EQ(r.x, -530);
    EXPECT_FLOAT_EQ(r.height, 1880);
    // The anchor reference of a stretched rectangle is the point of the anchor box at the
    // pivot's fractions: the right edge's middle for pivot (1, 0.5).
    panel->SetPivot({1, 0.5f});
    panel->SetAnchoredPosition({0, 0});
    // The anchor box's right edge is 540 from the canvas centre. The pivot now sits on the panel's
    // own right edge, so the local rectangle runs from -1060 to 0.
    EXPECT_FLOAT_EQ(panel->transform().LocalPosition().x, 540);
    EXPECT_FLOAT_EQ(panel->transform().LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(panel->LocalRect().x, -1060);

    // Without a parent rectangle the anchored position is the local position.
    RectTransform* loose = MakeRect("Loose");
    loose->SetAnchorMin({1, 1});
    loose->SetAnchoredPosition({3, 4});
    ExpectVec(Vector2(loose->transform().LocalPosition()), {3, 4});
}

TEST_F(RectTransformTest, LayoutChangesKeepTheAnchoredPositionsOfTheWholeSubTree) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas);
    RectTransform* child = MakeRect("Child", panel);
    child->SetAnchorMin({1, 1});
    child->SetAnchorMax({1, 1});
    panel->SetAnchoredPosition({100, 50});
    child->SetAnchoredPosition({-5, -6});
    const Vector3 childBefore = child->transform().Position();

    panel->SetSizeDelta({300, 200});  // the child's anchor (top-right) moves out
    ExpectVec(panel->AnchoredPosition(), {100, 50});
    ExpectVec(child->AnchoredPosition(), {-5, -6});
    // The panel grows from 100 x 100 to 300 x 200 around its centre pivot. Its top-right corner
    // moves from (50, 50) to (150, 100), and the child anchored there moves by the difference,
    // (100, 50).
    EXPECT_FLOAT_EQ(child->transform().Position().x, childBefore.x + 100);
    EXPECT_FLOAT_EQ(child->transform().Position().y, childBefore.y + 50);

    // A new pivot shifts the panel's rectangle and with it the corner the child hangs on. The
    // anchored positions are the values that must hold; the local positions follow from them.
    panel->SetPivot({0, 0});
    ExpectVec(panel->AnchoredPosition(), {100, 50});
    ExpectVec(child->AnchoredPosition(), {-5, -6});
    panel->SetAnchorMin({0, 0});
    ExpectVec(panel->AnchoredPosition(), {100, 50});
    ExpectVec(child->AnchoredPosition(), {-5, -6});
}

TEST_F(RectTransformTest, SettingOneOffsetKeepsTheOtherCorner) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* r = MakeRect("R", canvas);
    r->SetPivot({0.25f, 0.75f});
    r->SetAnchoredPosition({10, 10});
    const Vector2 max = r->OffsetMax();
    // The lower-left offset is the anchored position less size times pivot: (10 - 25, 10 - 75) =
    // (-15, -65). The upper-right one is 100 further on each axis, (85, 35).
    ExpectVec(r->OffsetMin(), Vector2(10, 10) - Vector2(100, 100) * Vector2(0.25f, 0.75f));

    // To hold the corner (85, 35), the size must become 135 x 95 and the anchored position must
    // move to (-16.25, 11.25), since the pivot keeps its fractions of the new size.
    r->SetOffsetMin({-50, -60});
    ExpectVec(r->OffsetMin(), {-50, -60});
    ExpectVec(r->OffsetMax(), max);
    r->SetOffsetMax({200, 10});
    ExpectVec(r->OffsetMax(), {200, 10});
    ExpectVec(r->OffsetMin(), {-50, -60});
    // The size delta is the difference of the two offsets: 200 + 50 = 250 and 10 + 60 = 70.
    ExpectVec(r->SizeDelta(), {250, 70});
}

TEST_F(RectTransformTest, ScreenCanvasFollowsRotationAndScaleKeepingAnchoredPositions) {
    RectTransform* canvas = MakeCanvas();
    auto* scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540, 960};
    RectTransform* badge = MakeRect("Badge", canvas);
    badge->SetAnchorMin({1, 1});
    badge->SetAnchorMax({1, 1});
    badge->SetAnchoredPosition({-10, -10});
    runtime.Step();
    const Canvas* c = canvas->sceneObject()->GetComponent<Canvas>();
    // Width and height agree on the factor, 1080 / 540 = 1920 / 960 = 2, so the match setting
    // plays no part yet.
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 2.0f);
    ExpectVec(c->Size(), {540, 960});
    // In canvas units the top-right corner is now at (270, 480) from the centre, half of 540 x
    // 960.
    ExpectVec(Vector2(badge->transform().LocalPosition()), {270 - 10, 480 - 10});

    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);  // 1920 x 1080, matched by width
    runtime.Step();
    // Matched by width, the factor is 1920 / 540, about 3.56, so the height is 1080 / 3.56 =
    // 303.75 units. The badge then sits at (260, 141.875), with its anchored position unchanged.
    ExpectVec(c->Size(), {540, 540.0f * 1080 / 1920});
    ExpectVec(badge->AnchoredPosition(), {-10, -10});
    ExpectVec(Vector2(badge->transform().LocalPosition()),
              {270 - 10, 0.5f * 540.0f * 1080 / 1920 - 10});
}

TEST_F(RectTransformTest, ScalerModes) {
    struct Case {
        ScreenMatchMode mode;
        float match;
        Vector2 screen;
        float expected;
    };
    // For 1600 x 600 against 800 x 600 the width ratio is 2 and the height ratio 1. A match of 0
    // takes the width, 1 the height, and 0.5 their geometric mean, about 1.414 and not 1.5. Expand
    // takes the smaller ratio and Shrink the larger.
    const Case cases[] = {
        {ScreenMatchMode::MatchWidthOrHeight, 0.0f, {1600, 600}, 2.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 1.0f, {1600, 600}, 1.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1600, 600}, std::sqrt(2.0f)},
        {ScreenMatchMode::Expand, 0.0f, {1600, 600}, 1.0f},
        {ScreenMatchMode::Shrink, 0.0f, {1600, 600}, 2.0f},
    };
    // The screen size is passed in as an argument, so this scaler needs neither a canvas nor a
    // step.
    CanvasScaler& scaler = *SceneObject::Create("Scaler")->AddComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {800, 600};
    for (const Case& c : cases) {
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f)
            << static_cast<int>(c.mode) << " " << c.match;
    }
    // In this mode the screen and the reference resolution no longer count; the factor is the
    // field's value.
    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 3.0f;
    EXPECT_EQ(scaler.ScaleFactorFor({1600, 600}), 3.0f);
}

TEST_F(RectTransformTest, SceneDataAppliesAnchoredPositionsAfterTheLoad) {
    WriteScene("Ui", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
       "children": [
        {"name": "Hidden", "active": false, "position": [7, 8, 9],
         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                         "anchoredPosition": [30, 40]},
                        {"type": "Image", "sprite": "road", "fillAmount": 0.5,
                         "color": [1, 0, 0, 1], "imageType": 3}]},
        {"name": "Label", "position": [7, 8, 9],
         "components": [{"type": "RectTransform"},
                        {"type": "Text", "text": "Hallo", "fontSize": 30, "alignment": 4,
                         "horizontalOverflow": 1},
                        {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}]}
       ]}]})");
    ASSERT_NE(runtime.scenes().LoadScene("Ui"), nullptr);

    // The object is inactive in the scene data, so the search has to include inactive objects.
    auto* hidden = FindObjectOfType<Image>(true);
    ASSERT_NE(hidden, nullptr);
    const Vector3 p = hidden->transform().LocalPosition();
    // The anchored position overrides x and y of "position" (7, 8), giving (-510, -920), while z
    // keeps its 9.
    EXPECT_FLOAT_EQ(p.x, -540 + 30);
    EXPECT_FLOAT_EQ(p.y, -960 + 40);
    EXPECT_FLOAT_EQ(p.z, 9);
    EXPECT_EQ(hidden->sprite, "road");
    EXPECT_EQ(hidden->imageType, ImageType::Filled);
    EXPECT_FLOAT_EQ(hidden->fillAmount, 0.5f);
    EXPECT_EQ(hidden->color, Color(1, 0, 0, 1));

    // Without an anchoredPosition the object's position stands.
    auto* label = FindObjectOfType<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->transform().LocalPosition().x, 7);
    EXPECT_EQ(label->text, "Hallo");
    EXPECT_EQ(label->fontSize, 30);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(label->horizontalOverflow, HorizontalWrapMode::Overflow);
    // The data names no colour for the text, so this is the component's default.
    EXPECT_EQ(label->color, Color::White());
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*label->sceneObject()), 0.5f);
}

TEST_F(RectTransformTest, CanvasGroupsNest) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas);
    RectTransform* button = MakeRect("Button", panel);
    auto* outer = canvas->sceneObject()->AddComponent<CanvasGroup>();
    auto* inner = panel->sceneObject()->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    const SceneObject& b = *button->sceneObject();
    // Alphas multiply up the tree: 0.5 * 0.5. The button has no group of its own.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.25f);
    EXPECT_TRUE(CanvasGroup::IsInteractable(b));

    outer->interactable = false;
    outer->blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::IsInteractable(b));
    EXPECT_FALSE(CanvasGroup::IsBlockingRaycasts(b));

    // The walk up now ends at the panel, so only its own alpha counts and the canvas group's two
    // false flags no longer reach the button.
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.5f);
    EXPECT_TRUE(CanvasGroup::IsInteractable(b));
    EXPECT_TRUE(CanvasGroup::IsBlockingRaycasts(b));

    inner->SetEnabled(false);  // a disabled group counts for nothing
    // The disabled group loses its ignoreParentGroups as well. The alpha is still 0.5, but it now
    // comes from the canvas group, as the interactable flag shows.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.5f);
    EXPECT_FALSE(CanvasGroup::IsInteractable(b));
}

}  // namespace
