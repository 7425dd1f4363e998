/*
 * Steps a LipSync component through whole frames and checks when its speech and its sound run,
 * pause, end or refuse to start. The fixture builds a character that carries the component and a
 * separate one-second line, so a test only calls Play, steps the runtime and reads the state back.
 * Speech and sound are asserted separately because they can end at different times.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/lipsync/LipSync.h"
#include "platform/lipsync/LipSyncTypes.h"
#include "tests/platform/engine/EngineTestUtil.h"

using namespace Engine;

namespace {

// Becomes ready only once OnVariableChanged has run, so a true flag also proves that the call was
// made.
class ReadyOnChange : public BlendSystem {
protected:
    void OnVariableChanged() override { isReady = true; }
};
class NeverReady : public BlendSystem {};

class LipSyncTest : public EngineTest::EngineFixture {
protected:
    // Frames last 0.25 s, so four of them at time scale 1 cover the one-second line, and the sums
    // are exact in binary floats.
    LipSyncTest() : EngineFixture(0.25) {
        EmptyScene();
        character = SceneObject::Create("Character");
        lipSync = character->AddComponent<LipSync>();
        line = SceneObject::Create("Hello")->AddComponent<LipSyncData>();
        line->length = 1.0f;
    }
    SceneObject* character = nullptr;
    LipSync* lipSync = nullptr;
    LipSyncData* line = nullptr;
};

TEST_F(LipSyncTest, SpeaksAtItsOwnPaceInScaledTimeAndEndsAfterTheDataLength) {
    lipSync->Play(line);
    EXPECT_TRUE(lipSync->IsPlaying());
    EXPECT_TRUE(lipSync->IsAudioPlaying());
    EXPECT_EQ(lipSync->current(), line);
    EXPECT_EQ(line->dataName(), "Hello");
    runtime.Step();  // 0.25 s
    Time::SetTimeScale(0.5f);
    runtime.StepFrames(2);  // 0.125 s each
    EXPECT_FLOAT_EQ(lipSync->position(), 0.5f);
    lipSync->Pause();
    // These frames would add 4 * 0.125 = 0.5 s and finish the line if a paused speech still
    // advanced.
    runtime.StepFrames(4);
    EXPECT_TRUE(lipSync->IsPlaying());
    EXPECT_TRUE(lipSync->IsPaused());
    EXPECT_FLOAT_EQ(lipSync->position(), 0.5f);
    lipSync->Resume();
    Time::SetTimeScale(1.0f);
    // 0.5 + 2 * 0.25 reaches the length of 1.0 exactly, and the position stays there after the
    // end.
    runtime.StepFrames(2);
    EXPECT_FALSE(lipSync->IsPlaying());
    EXPECT_FALSE(lipSync->IsAudioPlaying());
    EXPECT_FLOAT_EQ(lipSync->position(), 1.0f);

    lipSync->Play(nullptr);  // nothing to speak
    EXPECT_FALSE(lipSync->IsPlaying());
}

TEST_F(LipSyncTest, StopEndsTheSpeechAndTheSoundOnlyWhenAsked) {
    runtime.Step();
    lipSync->Play(line);
    runtime.Step();
    lipSync->Stop(false);
    EXPECT_FALSE(lipSync->IsPlaying());
    EXPECT_TRUE(lipSync->IsAudioPlaying());  // plays out
    // One frame of sound ran before Stop, so three more complete the second.
    runtime.StepFrames(3);
    EXPECT_FALSE(lipSync->IsAudioPlaying());

    lipSync->Play(line);
    lipSync->Pause();
    // Stopping while paused must clear the pause as well, or IsPaused would outlive the speech.
    lipSync->Stop(true);
    EXPECT_FALSE(lipSync->IsPlaying());
    EXPECT_FALSE(lipSync->IsPaused());
    EXPECT_FALSE(lipSync->IsAudioPlaying());

    lipSync->Play(line);
    character->SetActive(false);  // a disabled component falls silent
    EXPECT_FALSE(lipSync->IsPlaying());
    EXPECT_FALSE(lipSync->IsAudioPlaying());
}

TEST_F(LipSyncTest, PlaysOnlyWhileItsBlendSystemIsReady) {
    RegisterLipSyncTypes(runtime.types());
    lipSync->blendSystem.Reset(character->AddComponent<NeverReady>());
    {
        Log::ScopedCapture log;
        lipSync->Play(line);
        EXPECT_FALSE(lipSync->IsPlaying());
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "blend system of 'Character' is not ready"));
    }
    auto* ready = character->AddComponent<ReadyOnChange>();  // its creation reports the settings
    EXPECT_TRUE(ready->isReady);
    lipSync->blendSystem.Reset(ready);
    lipSync->Play(line);
    EXPECT_TRUE(lipSync->IsPlaying());
}

}  // namespace
