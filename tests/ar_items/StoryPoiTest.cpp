/*
 * Plays the motions of a StoryPoi on a clock of 0.05 s per frame and checks the pose they give its
 * first child: gaze on lifts and shakes it, gaze off settles it, and a punch does all of this in
 * one run. The constructor builds an object with two children, and the tests then call the
 * component, step the runtime and read the child's local position and angle. Times in the tests
 * count from the call that starts the motion.
 */
#include <algorithm>

#include "ar_items/StoryPoi.h"
#include "platform/core/Log.h"
#include "tests/ar_items/StoryTestUtil.h"

using namespace Engine;
using AugmentedReality::Poi::StoryPoi;

namespace {

class StoryPoiTest : public StoryTest::StoryFixture {
protected:
    StoryPoiTest() : StoryFixture(0.05) {
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        SceneObject* o = SceneObject::Create("Spade");
        child = &SceneObject::Create("Model", &o->transform())->transform();
        SceneObject::Create("Second", &o->transform());
        // Added after the children, because a StoryPoi without a child warns as soon as it is
        // added, as the bare object in the last test shows.
        poi = o->AddComponent<StoryPoi>();
    }
    float Angle() const { return Math::Angle(child->LocalRotation(), Math::Identity()); }
    // Rounds to the nearest frame: 0.15 / 0.05 comes out just below 3 in floating point and would
    // otherwise be cut to 2 frames.
    void Seconds(double s) { runtime.StepFrames(static_cast<int>(s / 0.05 + 0.5)); }
    Transform* child = nullptr;
    StoryPoi* poi = nullptr;
};

TEST_F(StoryPoiTest, GazeOnLiftsThenShakesTheFirstChildAndGazeOffSettlesIt) {
    EXPECT_EQ(poi->ChildTransform(), child);
    poi->GazeOn();
    EXPECT_FLOAT_EQ(poi->GazeOnOffTween().Duration(), 0.45f);
    Seconds(0.1);
    EXPECT_GT(child->LocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(Angle(), 0.0f);  // the shake starts at 0.15 s
    // Keeps the largest angle of the six frames, since any single frame may catch the shake near
    // zero.
    float shaken = 0.0f;
    for (int frame = 0; frame < 6; ++frame) {  // 0.15 s to 0.4 s
        runtime.Step();
        shaken = std::max(shaken, Angle());
    }
    EXPECT_NEAR(child->LocalPosition().y, 0.1f, 1e-5f);
    EXPECT_GT(shaken, 5.0f);
    Seconds(0.1);  // 0.5 s: the shake has ended where it began
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
    EXPECT_FALSE(poi->GazeOnOffTween().IsActive());

    // Turned by hand so that gaze off has a rotation to undo as well as the lift.
    child->SetLocalEulerAngles({0, 20, 0});
    poi->GazeOff();
    Seconds(0.1);
    EXPECT_GT(child->LocalPosition().y, 0.0f);
    Seconds(0.15);
    EXPECT_NEAR(child->LocalPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
}

TEST_F(StoryPoiTest, JustPunchStopsARunningGazeAndPlaysLiftShakeAndSettleFromThePose) {
    poi->GazeOn();
    Seconds(0.1);
    // Kept because JustPunch puts another tween in its place, and the old one must be seen to have
    // ended.
    const Tween::Handle gaze = poi->GazeOnOffTween();
    const float lifted = child->LocalPosition().y;
    poi->JustPunch();
    EXPECT_FALSE(gaze.IsActive());
    EXPECT_FLOAT_EQ(poi->GazeOnOffTween().Duration(), 0.65f);
    runtime.Step();
    EXPECT_GE(child->LocalPosition().y, lifted);  // goes on from where it was
    Seconds(0.2);                                 // 0.25 s: lifted in full
    EXPECT_NEAR(child->LocalPosition().y, 0.1f, 1e-5f);
    Seconds(0.45);  // 0.7 s: settled
    EXPECT_NEAR(child->LocalPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
}

TEST_F(StoryPoiTest, ShowHideAndScaleLeaveTheObjectAloneAndNoChildMeansNoMotion) {
    Transform& own = poi->transform();
    own.SetLocalPosition({1, 2, 3});
    poi->Show();
    poi->Hide(true);
    poi->Hide(false);
    poi->UpdateScale(0.5f);
    Seconds(0.5);
    EXPECT_TRUE(Math::Approximately(own.LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Math::Approximately(own.LocalScale(), {1, 1, 1}));
    EXPECT_TRUE(poi->enabled());

    Log::ScopedCapture log;
    auto* bare = SceneObject::Create("Bare")->AddComponent<StoryPoi>();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "StoryPoi 'Bare' has no child to move"));
    bare->GazeOn();
    bare->JustPunch();
    bare->GazeOff();
    bare->TestShakeRotationTestShakeRotation();
    EXPECT_FALSE(bare->GazeOnOffTween().IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
