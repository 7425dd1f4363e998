/*
 * Runs tweens through a whole Engine::Runtime, so frame timing, the time scale, routines and
 * object destruction are covered together. The fixture attaches the tween manager and opens an
 * active scene; the tests then make tweens on the transforms of scene objects and move time on
 * only by stepping frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/tween/EngineTweens.h"
#include "platform/tween/TransformTweens.h"

using namespace Engine;

namespace {

class EngineTweensTest : public ::testing::Test {
protected:
    // Every frame lasts 0.125 s, so eight frames are exactly one second and the sums below carry
    // no rounding.
    EngineTweensTest() : runtime(std::make_unique<SteppedClock>(0.125)) {
        tweens = &Tween::AttachToRuntime(runtime);
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    Runtime runtime;
    Tween::Manager* tweens = nullptr;
};

TEST_F(EngineTweensTest, TweensAdvanceWithTheFrameAndHonourTheTimeScale) {
    SceneObject* o = SceneObject::Create("Mover");
    Tween::LocalMoveX(o->transform(), 1.0f, 1.0f).SetEase(Tween::Ease::Linear);
    Time::SetTimeScale(0.5f);
    runtime.StepFrames(8);  // 1 s real, 0.5 s scaled
    EXPECT_NEAR(o->transform().LocalPosition().x, 0.5f, 1e-5f);
    runtime.StepFrames(8);
    EXPECT_FLOAT_EQ(o->transform().LocalPosition().x, 1.0f);
    EXPECT_EQ(&Tween::Manager::Current(), tweens);
}

TEST_F(EngineTweensTest, RoutinesWaitForATweenAndDestroyedTargetsLoseTheirTweens) {
    struct Host : Component {};
    auto* host = SceneObject::Create("Host")->AddComponent<Host>();
    SceneObject* target = SceneObject::Create("Target");
    Tween::Handle move = Tween::LocalMoveY(target->transform(), 2.0f, 0.5f);
    bool resumed = false;
    // The coroutine reads its captures through the lambda object, so `wait` must outlive the
    // routine; a temporary lambda would leave them dangling.
    auto wait = [&]() -> Routine {
        co_await WaitUntil{Tween::CompletedOrKilled(move)};
        resumed = true;
    };
    host->StartRoutine(wait());
    // 0.25 s of the 0.5 s move, so it is still running when its target goes.
    runtime.StepFrames(2);
    EXPECT_TRUE(move.IsActive());
    Destroy(target);  // the tween must not touch the freed transform afterwards
    runtime.StepFrames(2);
    EXPECT_FALSE(move.IsActive());
    // Leaves the routine a frame to see that the tween has gone; the condition it waits on also
    // holds for a killed tween.
    runtime.Step();
    EXPECT_TRUE(resumed);
}

}  // namespace
