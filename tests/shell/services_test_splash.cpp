/*
 * Builds a splash scene for each test, runs its tweens on a stepped clock and compares poses,
 * scales, road fill and timing with worked-out values. The fixture lays out the anchors and hands
 * them to the splash component; its subclasses change only the number of trees. Intro tests step
 * the runtime and ask the sequence returned by CreateIntroAnimation for its position, length or
 * state. The tweens share one seeded manager, which also supplies the random gaps between the
 * trees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/ShellServiceTypes.h"
#include "shell/VosperaUiAnimation.h"
#include "tests/platform/ui/UiTestUtil.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 64.0;  // exact in binary: times add up without error

// The splash on the default 1080 x 1920 screen: a screen-space canvas at the origin with
// every element anchored at its centre, so anchored positions are local and world ones.
class SplashTest : public UiTest::UiFixture {
protected:
    // The default of 3 gives four trees that pop up: three under the group and the one under
    // SingleTree. With 0 both groups stay empty, and `leaf` and `inactiveTree` stay null.
    explicit SplashTest(int trees = 3) {
        RegisterShellServiceTypes(runtime.types());
        // Fixes the random gaps between the trees. The 15-tree test draws them again from a second
        // manager with the same seed.
        tweens.Seed(7);
        canvas = MakeRect("Canvas");
        canvas->sceneObject()->AddComponent<Canvas>();
        auto at = [&](const char* name, Vector2 rest, RectTransform* parent = nullptr) {
            RectTransform* r = MakeRect(name, parent ? parent : canvas);
            r->SetAnchoredPosition(rest);
            return r;
        };
        redBg = at("RedBg", {10, 400});
        blueBg = at("BlueBg", {-10, 380});
        redFg = at("RedFg", {20, 200});
        blueFg = at("BlueFg", {-20, 180});
        castle = at("Castle", {30, 250});
        treeGroup = at("Trees", {0, 100});
        for (int i = 0; i < trees; ++i)
            treesInOrder.push_back(at("Tree", {i * 50.0f, 0}, treeGroup));
        singleGroup = at("SingleTree", {300, 100});
        if (trees > 0) {
            // Grandchildren and inactive children are no trees.
            leaf = at("Leaf", {0, 10}, treesInOrder[0]);
            inactiveTree = at("Inactive", {0, 0}, treeGroup);
            inactiveTree->sceneObject()->SetActive(false);
            treesInOrder.push_back(at("Single", {0, 0}, singleGroup));
        }
        road = at("Road", {0, -100});
        roadImage = at("RoadImage", {0, 0}, road)->sceneObject()->AddComponent<Image>();
        marker = at("Marker", {0, -300});
        sponsor = at("Sponsor", {0, -700});
        sponsor->SetSizeDelta({400, 300});

        // Inactive while the references are set: the creation step runs on activation.
        SceneObject* o = SceneObject::Create("Splash");
        o->SetActive(false);
        splash = o->AddComponent<UI::VosperaUiAnimation>();
        splash->redBgAnchor = redBg;
        splash->blueBgAnchor = blueBg;
        splash->redFgAnchor = redFg;
        splash->blueFgAnchor = blueFg;
        splash->blueCastleAnchor = castle;
        splash->redTreesAnchor = treeGroup;
        splash->redSingleTreeAnchor = singleGroup;
        splash->roadAnchor = road;
        splash->markerAnchor = marker;
        splash->sponsorCard = sponsor;
        o->SetActive(true);
    }

    float ScaleOf(const RectTransform* r) const { return r->transform().LocalScale().x; }

    RectTransform* canvas;
    RectTransform *redBg, *blueBg, *redFg, *blueFg, *castle, *treeGroup, *singleGroup, *road,
        *marker, *sponsor;
    RectTransform* leaf = nullptr;
    RectTransform* inactiveTree = nullptr;
    // The group's children come first, then the tree under SingleTree. The pop-up test bounds each
    // tree's time by its index here.
    std::vector<RectTransform*> treesInOrder;
    Image* roadImage;
    UI::VosperaUiAnimation* splash;
};

void ExpectAt(const RectTransform* r, Vector2 expected) {
    SCOPED_TRACE(r->objectName());
    EXPECT_NEAR(r->AnchoredPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(r->AnchoredPosition().y, expected.y, 1e-3f);
}

TEST_F(SplashTest, IntroStartsFromTheStartPosesAndBringsEverythingHome) {
    // Creating the sequence already moves and shrinks the parts, so the start poses can be read
    // without a single step.
    Tween::Sequence intro = splash->CreateIntroAnimation();

    // Start poses, before anything plays.
    ExpectAt(redBg, {756, -540});
    ExpectAt(blueBg, {-900, -540});
    ExpectAt(redFg, {648, -360});
    ExpectAt(blueFg, {-540, -360});
    ExpectAt(castle, {0, -108});
    ExpectAt(marker, {0, -960});
    ExpectAt(sponsor, {0, -150});  // half the card's own height below its anchor
    EXPECT_EQ(ScaleOf(castle), 0.0f);
    EXPECT_EQ(ScaleOf(marker), 0.0f);
    EXPECT_EQ(roadImage->fillAmount, 0.0f);
    for (RectTransform* tree : treesInOrder) EXPECT_EQ(ScaleOf(tree), 0.0f);
    // Trees shrink through their own local scale, so the leaf's local scale stays 1 even though it
    // vanishes with its parent.
    EXPECT_EQ(ScaleOf(leaf), 1.0f);
    EXPECT_EQ(ScaleOf(inactiveTree), 1.0f);

    // The marker's two y tweens start together at 1.5 s: the linear one (to -0.0625 h,
    // -120) moves first, and the back-out one starts from where it left the marker. Frames
    // of 5/128 s step over 1.5 s (a frame ending exactly there would start both at 0).
    static_cast<SteppedClock&>(runtime.clock()).SetStep(5.0 / 128.0);
    // 38 frames end at 1.4844 s and the 39th at 1.5234 s, so the wait stops about 0.0234 s into
    // the marker's two tweens. The 200 bounds the wait.
    ASSERT_TRUE(runtime.StepUntil([&] { return intro.FullPosition() > 1.5f; }, 200));
    const float local = intro.FullPosition() - 1.5f;
    // At 0.0234 s the linear tween is 0.0469 of the way through its 0.5 s: -960 + 840 * 0.0469 is
    // about -920.6. The back-out tween runs from there towards -300 and is 0.03125 of the way
    // through its 0.75 s.
    const float linear = -960.0f + (-120.0f + 960.0f) * (local / 0.5f);
    const float expectedY =
        linear + (-300.0f - linear) * Tween::Evaluate(Tween::Ease::OutBack, local / 0.75f);
    EXPECT_NEAR(marker->transform().Position().y, expectedY, 0.05f);

    ASSERT_TRUE(runtime.StepUntil([&] { return !intro.IsActive(); }, 1000));
    EXPECT_TRUE(intro.IsComplete());
    ExpectAt(redBg, {10, 400});
    ExpectAt(blueBg, {-10, 380});
    ExpectAt(redFg, {20, 200});
    ExpectAt(blueFg, {-20, 180});
    ExpectAt(castle, {0, 250});  // the castle's x stays 0
    ExpectAt(marker, {0, -300});
    ExpectAt(sponsor, {0, -700});
    EXPECT_EQ(ScaleOf(castle), 1.0f);
    EXPECT_EQ(ScaleOf(marker), 1.0f);
    for (RectTransform* tree : treesInOrder) EXPECT_EQ(ScaleOf(tree), 1.0f);
    EXPECT_EQ(roadImage->fillAmount, 1.0f);
    // Two full turns end where they began.
    EXPECT_TRUE(Math::Approximately(marker->transform().Rotation(), Math::Identity(), 0.01f));
}

TEST_F(SplashTest, TreesPopUpOneAfterAnotherInHierarchyOrder) {
    Tween::Sequence intro = splash->CreateIntroAnimation();
    // -1 marks a tree not yet seen popping up. One that never does keeps it and fails the lower
    // bound below.
    std::vector<float> popped(treesInOrder.size(), -1.0f);
    while (intro.IsActive()) {
        runtime.Step();
        for (std::size_t i = 0; i < treesInOrder.size(); ++i) {
            if (popped[i] < 0.0f && ScaleOf(treesInOrder[i]) != 0.0f) {
                // When the sequence ended in this same step its position is not read; 99 is
                // recorded instead and fails the upper bound.
                popped[i] = intro.IsActive() ? intro.FullPosition() : 99.0f;
            }
        }
    }
    for (std::size_t i = 0; i < popped.size(); ++i) {
        SCOPED_TRACE(i);
        // Gaps of 0 to 0.2 s add up from tree to tree, and a pop is noticed only at the end of its
        // frame. For the fourth tree (i = 3) the window runs from 1.0175 s to 1.0175 + 0.8 +
        // 0.0156 = 1.8331 s.
        EXPECT_GE(popped[i], 1.0175f);
        EXPECT_LE(popped[i], 1.0175f + 0.2f * static_cast<float>(i + 1) + kFrame);
        if (i > 0) {
            EXPECT_GE(popped[i], popped[i - 1]);
        }
    }
}

class ManyTreesSplashTest : public SplashTest {
protected:
    ManyTreesSplashTest() : SplashTest(15) {}
};

TEST_F(ManyTreesSplashTest, IntroLastsAtLeastTheMarkersTurnAndLongerWithTheTreesGaps) {
    Tween::Sequence intro = splash->CreateIntroAnimation();
    // The gaps come from the manager's generator, seeded with 7 by the fixture.
    Tween::Manager replay;
    replay.Seed(7);
    float delay = 0.0f;
    // 15 trees in the group and the single one make 16 draws. The intro must take the same draws
    // from its freshly seeded generator; an extra one made before it would shift the gaps.
    for (std::size_t i = 0; i < treesInOrder.size(); ++i) delay += 0.2f * replay.RandomRange(0, 1);
    const float expected = std::max(2.75f, 1.0f + delay + 0.0175f + 0.75f);
    // The trees decide the length only when their gaps add up to more than 2.75 - 1.7675 = 0.9825
    // s. Without this check a short draw would leave the test measuring the marker's turn.
    ASSERT_GT(expected, 2.75f);
    EXPECT_NEAR(intro.Duration(), expected, 1e-4f);

    runtime.StepSeconds(expected - 0.05);
    EXPECT_TRUE(intro.IsActive());
    runtime.StepSeconds(0.1);
    EXPECT_FALSE(intro.IsActive());
    EXPECT_TRUE(intro.IsComplete());
}

class TreelessSplashTest : public SplashTest {
protected:
    TreelessSplashTest() : SplashTest(0) {}
};

TEST_F(TreelessSplashTest, WithoutTreesTheIntroEndsWithTheMarkersTurn) {
    Tween::Sequence intro = splash->CreateIntroAnimation();
    EXPECT_FLOAT_EQ(intro.Duration(), 2.75f);
    // 2.75 s is 176 frames. This stops after 174, and the three frames below reach 177, one past
    // the end.
    runtime.StepSeconds(2.75 - 2 * kFrame);
    EXPECT_TRUE(intro.IsActive());
    runtime.StepFrames(3);
    EXPECT_FALSE(intro.IsActive());
    ExpectAt(castle, {0, 250});
    EXPECT_EQ(ScaleOf(castle), 1.0f);
}

TEST_F(SplashTest, SpinnerTurnsTwiceRestsAndRepeatsEvery2Seconds) {
    splash->CreateSpinnerAnimation();
    // `loopTime` counts within one loop; for the rest after the turn callers pass 1.25, where the
    // yaw is 720. At 0.625 s the ease gives 1 - 0.125 = 0.875, a yaw of 630 degrees, well away
    // from the rest pose.
    auto expectYaw = [&](float loopTime) {
        const float yaw = 720.0f * Tween::Evaluate(Tween::Ease::OutCubic, loopTime / 1.25f);
        EXPECT_TRUE(
            Math::Approximately(marker->transform().Rotation(), Math::Euler(0, yaw, 0), 0.05f))
            << "at " << loopTime << " s of the loop, expected yaw " << yaw;
    };
    runtime.StepFrames(40);  // 0.625 s: the first turn started at once
    expectYaw(0.625f);
    EXPECT_FALSE(Math::Approximately(marker->transform().Rotation(), Math::Identity(), 1.0f));
    runtime.StepFrames(48);  // 1.375 s: resting
    expectYaw(1.25f);
    const Quaternion rest = marker->transform().Rotation();
    runtime.StepFrames(32);  // 1.875 s: still resting
    EXPECT_TRUE(Math::Approximately(marker->transform().Rotation(), rest, 0.01f));
    runtime.StepFrames(48);  // 2.625 s: 0.625 s into the second loop
    expectYaw(0.625f);

    runtime.StepSeconds(20.0);
    EXPECT_EQ(tweens.PlayingCount(), 1u);  // endless, until all tweens are killed
    tweens.KillAll();
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SplashTest, MissingPartsAreSkippedWithAWarning) {
    // Must exist before the animations are created, because the warnings are expected from those
    // calls, before any step. Either call may log the one about the marker.
    Log::ScopedCapture log;
    splash->markerAnchor = nullptr;
    splash->roadAnchor = nullptr;
    Tween::Sequence intro = splash->CreateIntroAnimation();
    splash->CreateSpinnerAnimation();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "markerAnchor"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "roadAnchor"));
    ASSERT_TRUE(runtime.StepUntil([&] { return !intro.IsActive(); }, 1000));
    ExpectAt(redBg, {10, 400});
}

}  // namespace
