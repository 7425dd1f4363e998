/*
 * Checks the subtitle track and the voice track of the story timelines at two levels. The mixer
 * tests build a small playable graph by hand and feed it weights, which pins down the choice of
 * line, the blending of colours and the restoring of the text. The track tests load a scene from
 * JSON and let a director play it on a clock of 0.1 s per frame, so that bindings, clip times and
 * teardown work together. In both, the text's own values are taken as the default on the first
 * frame and put back at teardown.
 */
#include <string>
#include <vector>

#include "ar_items/LipSyncPlayableTrack.h"
#include "ar_items/TextSwitcherTrack.h"
#include "platform/core/Log.h"
#include "platform/lipsync/LipSync.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Text.h"
#include "tests/ar_items/StoryTestUtil.h"

using namespace Engine;

namespace {

// The scene text in LoadStory spells out the same two keys, so a change here has to be made there
// too.
const char* const LINE_A = "morvel_torfstecher_falsch";
const char* const LINE_B = "morvel_torfstecher_richtig";

// Compares with a small tolerance, since blended channels are sums of rounded products. The label
// tells which case failed.
void ExpectColor(const Color& c, const Color& e, const std::string& what) {
    EXPECT_NEAR(c.r, e.r, 1e-5f) << what;
    EXPECT_NEAR(c.g, e.g, 1e-5f) << what;
    EXPECT_NEAR(c.b, e.b, 1e-5f) << what;
    EXPECT_NEAR(c.a, e.a, 1e-5f) << what;
}

class SubtitleMixerTest : public StoryTest::StoryFixture {
protected:
    SubtitleMixerTest() {
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        director = SceneObject::Create("Director")->AddComponent<TimelineDirector>();
        text = SceneObject::Create("Subtitle")->AddComponent<Text>();
        // The text gets values of its own, so that a later check can tell them from a clip's and
        // see them restored.
        text->text = "(default)";
        text->color = {0, 0, 0, 1};
        text->fontSize = 31;
        graph = std::make_unique<PlayableGraph>(*director, *director->sceneObject());
        // The graph owns the playables; mixer merely points into it and is valid as long as the
        // graph lives.
        mixer = &graph->Create<TextSwitcherMixerBehaviour>(2);
        TextSwitcherBehaviour a;
        a.key = LINE_A;
        a.color = {1, 0, 0, 1};
        TextSwitcherBehaviour b;
        b.key = LINE_B;
        // The alpha differs from that of the first clip, so that the blending of alpha shows up as
        // well.
        b.color = {0, 0, 1, 0};
        mixer->ConnectInput(0, &graph->CreateFromTemplate(a));
        mixer->ConnectInput(1, &graph->CreateFromTemplate(b));
    }
    // Runs one frame of the mixer directly, without clock or director, so the weights are exactly
    // those given.
    void Mix(float wa, float wb, Object* binding) {
        mixer->SetInputWeight(0, wa);
        mixer->SetInputWeight(1, wb);
        mixer->GetBehaviour<TextSwitcherMixerBehaviour>()->ProcessFrame(*mixer, {}, binding);
    }
    TimelineDirector* director = nullptr;
    Text* text = nullptr;
    // Destroyed before the base fixture unloads the scenes, so the director it was built on still
    // exists at that moment.
    std::unique_ptr<PlayableGraph> graph;
    Playable* mixer = nullptr;
};

// The free weight is 1 - wa - wb. When a single input has weight, its line shows however light it
// is: 0.2 wins although 0.8 is free. With two inputs the free weight competes, so 0.2 and 0.1 lose
// to the 0.7 left over and the default shows. For alpha, 0.3 and 0.7 give 0.3 * 1 + 0.7 * 0 = 0.3.
TEST_F(SubtitleMixerTest, ShowsTheHeaviestLineUnlessTheFreeWeightOutweighsIt) {
    const std::string a = Localization::GetText(LINE_A);
    const std::string b = Localization::GetText(LINE_B);
    // Were the first line empty or the two lines equal, the cases below could not tell which one
    // is shown.
    ASSERT_FALSE(a.empty());
    ASSERT_NE(a, b);
    struct Case {
        float wa, wb;
        std::string text;
        Color color;
    };
    // Colour: a's (1,0,0,1) and b's (0,0,1,0) by their weights, plus the default (0,0,0,1)
    // by the weight left free.
    const Case cases[] = {
        {0.0f, 0.0f, "(default)", {0, 0, 0, 1}},           // no clip under the playhead
        {0.2f, 0.0f, a, {0.2f, 0, 0, 1}},                  // one clip easing in: its line at once
        {0.0f, 1.0f, b, {0, 0, 1, 0}},                     // one clip in full
        {0.3f, 0.7f, b, {0.3f, 0, 0.7f, 0.3f}},            // cross-fade: the heavier one
        {0.5f, 0.5f, a, {0.5f, 0, 0.5f, 0.5f}},            // a tie: the earlier input
        {0.2f, 0.1f, "(default)", {0.2f, 0, 0.1f, 0.9f}},  // more weight free than either has
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.wa) + " / " + std::to_string(c.wb);
        // The cases share one mixer and one text. The last case therefore passes only if the
        // default was remembered on the first frame and not read again from a text that already
        // shows a line.
        Mix(c.wa, c.wb, text);
        EXPECT_EQ(text->text, c.text) << what;
        ExpectColor(text->color, c.color, what);
        EXPECT_EQ(text->fontSize, 31);
    }
}

TEST_F(SubtitleMixerTest, TeardownRestoresWhatTheTextHadBeforeTheFirstFrame) {
    Mix(0.0f, 1.0f, text);
    // A second frame with another line shows that the remembered values are not replaced by those
    // of the first line.
    Mix(1.0f, 0.0f, text);
    text->fontSize = 12;  // someone else changes it meanwhile
    auto* m = mixer->GetBehaviour<TextSwitcherMixerBehaviour>();
    m->OnPlayableDestroy(*mixer);
    // With the flag cleared there is nothing left to restore, so a second teardown leaves the text
    // alone, as the end of this test checks.
    EXPECT_FALSE(m->m_FirstFrameHappened);
    EXPECT_EQ(text->text, "(default)");
    EXPECT_EQ(text->fontSize, 31);
    ExpectColor(text->color, {0, 0, 0, 1}, "restored");

    // A binding that is not a text counts as none: nothing changes, nothing is remembered.
    text->text = "(other)";
    Mix(1.0f, 0.0f, director);
    EXPECT_EQ(text->text, "(other)");
    EXPECT_FALSE(m->m_FirstFrameHappened);
    m->OnPlayableDestroy(*mixer);
    EXPECT_EQ(text->text, "(other)");
}

// The two tracks as the story scenes use them: read from scene data, played by a director.
class StoryTracksTest : public StoryTest::StoryFixture {
protected:
    // Puts the given voice track into a scene with two possible speakers. The asset binds Voice to
    // Other, so a test can see whether the track has moved the binding to the tagged character.
    // The two flags take away the tag or the lip-sync. The subtitle clips run from 0 to 1.0 s and
    // from 0.7 to 1.7 s.
    void LoadStory(const std::string& voiceTrack, bool tagCharacter = true,
                   bool lipSyncOnCharacter = true) {
        const std::string scene = R"({"objects": [
          {"name": "Character", "tag": ")" +
                                  std::string(tagCharacter ? "Character" : "Untagged") +
                                  R"(", "components": [)" +
                                  (lipSyncOnCharacter ? R"({"type": "LipSync"})" : "") + R"(]},
          {"name": "Other", "components": [{"type": "LipSync"}]},
          {"name": "Lines", "children": [
            {"name": "Line1", "components": [{"type": "LipSyncData", "length": 2.0}]},
            {"name": "Line2", "components": [{"type": "LipSyncData", "length": 2.0}]}]},
          {"name": "Subtitle", "components": [{"type": "Text", "text": "", "fontSize": 28,
                                               "color": [1, 1, 1, 0]}]},
          {"name": "Director", "components": [{"type": "TimelineDirector",
            "bindings": [{"track": "Subtitles", "target": "Subtitle"},
                         {"track": "Voice", "target": "Other"}],
            "sceneReferences": [{"name": "L1", "target": "Lines/Line1"},
                                {"name": "L2", "target": "Lines/Line2"}],
            "playableAsset": {"tracks": [)" +
                                  voiceTrack + R"(,
              {"type": "TextSwitcherTrack", "name": "Subtitles", "clips": [
                {"start": 0.0, "duration": 1.0, "template": {"key": "morvel_torfstecher_falsch"}},
                {"start": 0.7, "duration": 1.0, "template": {"key": "morvel_torfstecher_richtig", "color": [1, 1, 0, 1]}}]}]}}]}]})";
        ASSERT_NE(Load("Story", scene), nullptr);
        // Fetched again at every load, since one test loads the scene several times. Character is
        // null when the scene was built without its lip-sync.
        director = Get<TimelineDirector>("Director");
        character = Get<LipSync>("Character");
        other = Get<LipSync>("Other");
        line1 = Get<LipSyncData>("Line1");
        line2 = Get<LipSyncData>("Line2");
        subtitle = Get<Text>("Subtitle");
    }
    TimelineDirector* director = nullptr;
    LipSync* character = nullptr;
    LipSync* other = nullptr;
    LipSyncData* line1 = nullptr;
    LipSyncData* line2 = nullptr;
    Text* subtitle = nullptr;
};

// The clip runs from 0.2 s to 0.7 s, while its line lasts 2 s, so the speech goes on after the
// playhead has left the clip.
const char* const PLAYER_VOICE = R"({"type": "LipSyncPlayableTrack", "name": "Voice",
    "UsePlayerLipSync": true, "clips": [{"start": 0.2, "duration": 0.5, "DefaultClip": "L1"}]})";

TEST_F(StoryTracksTest, SubtitlesFollowTheClipsInTheCurrentLanguageAndAreRestoredAtTheEnd) {
    LoadStory(PLAYER_VOICE);
    // Set before playing, so that the subtitles are looked up in English. The fixture sets the
    // flag back to German.
    Localization::IsGerman = false;
    director->Play();
    runtime.Step();  // 0.0
    EXPECT_EQ(subtitle->text, Localization::GetText(LINE_A));
    ExpectColor(subtitle->color, {1, 1, 1, 1}, "first clip in full");
    // The clips overlap from 0.7 s to 1.0 s and cross-fade there.
    runtime.StepUntil([&] { return director->time() >= 0.79; });  // 0.8: 2/3 and 1/3
    EXPECT_EQ(subtitle->text, Localization::GetText(LINE_A));
    runtime.Step();  // 0.9: 1/3 and 2/3
    EXPECT_EQ(subtitle->text, Localization::GetText(LINE_B));
    // The first clip is white and the second yellow, so blue comes from the first alone: 1/3 * 1 +
    // 2/3 * 0.
    ExpectColor(subtitle->color, {1, 1, 1.0f / 3.0f, 1}, "mid cross-fade");
    runtime.StepFrames(2);  // 1.1: the second clip alone
    EXPECT_EQ(subtitle->text, Localization::GetText(LINE_B));
    ExpectColor(subtitle->color, {1, 1, 0, 1}, "second clip in full");
    runtime.StepUntil([&] { return director->state() == PlayState::Paused; });
    EXPECT_EQ(subtitle->text, "");
    EXPECT_EQ(subtitle->fontSize, 28);
    ExpectColor(subtitle->color, {1, 1, 1, 0}, "restored");
}

TEST_F(StoryTracksTest, APlayerTrackMakesTheTaggedCharacterSpeakOnceWhenItsClipStarts) {
    LoadStory(PLAYER_VOICE);
    director->Play();
    TimelineTrack* voice = director->playableAsset->FindTrack("Voice");
    // Holds before any frame has run, so the binding is changed by Play itself.
    EXPECT_EQ(director->GetGenericBinding(voice), character);  // the asset bound "Other"
    EXPECT_EQ(voice->clips[0].asset->name, "Line1");
    runtime.Step();  // 0.0: before the clip
    EXPECT_FALSE(character->IsPlaying());
    runtime.StepFrames(2);  // 0.2: the clip starts
    EXPECT_TRUE(character->IsPlaying());
    EXPECT_EQ(character->defaultClip.get(), line1);
    EXPECT_FALSE(other->IsPlaying());
    runtime.StepUntil([&] { return director->time() >= 0.79; });  // the clip is left
    EXPECT_TRUE(character->IsPlaying());                          // speech runs on
    director->Stop();
    EXPECT_FALSE(character->IsPlaying());
    EXPECT_FALSE(character->IsAudioPlaying());
}

TEST_F(StoryTracksTest, EnteringAClipAgainRestartsSpeechOnlyWhenItIsNotAlreadyRunning) {
    LoadStory(PLAYER_VOICE);
    struct Case {
        const char* name;
        std::function<void()> before;
        bool restarts;
    };
    // Speech is left alone in one case, when the clip's own line is already running. A paused
    // line, another line or silence makes it start from the beginning.
    const std::vector<Case> cases = {
        {"same data running", [] {}, false},
        {"same data paused", [&] { character->Pause(); }, true},
        {"other data running",
         [&] {
             character->Play(line2);
             character->defaultClip = line2;
         },
         true},
        {"stopped", [&] { character->Stop(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director->Play();
        runtime.StepUntil([&] { return character->IsPlaying(); });
        // Speech starts at 0.2 s and two frames lead to 0.4 s, so the step after Resume still
        // falls inside the clip that ends at 0.7 s.
        runtime.StepFrames(2);
        director->Pause();
        c.before();
        // Read after the case has made its change, so that it is the position at which the
        // director resumes.
        const float before = character->position();
        director->Resume();  // the playhead is inside the clip: it starts playing again
        runtime.Step();
        if (c.restarts) {
            EXPECT_EQ(character->current(), line1);
            EXPECT_FALSE(character->IsPaused());
            EXPECT_FLOAT_EQ(character->position(), 0.0f);
        } else {
            EXPECT_GT(character->position(), before);  // not started over
        }
        // Silences the character, so that the wait for speech in the next round sees a new start
        // and not this one's remainder.
        director->Stop();
    }
}

TEST_F(StoryTracksTest, TeardownLeavesALineThatHasTakenOverTheCharacter) {
    LoadStory(PLAYER_VOICE);
    director->Play();
    runtime.StepUntil([&] { return character->IsPlaying(); });
    // Both the default clip and the line being spoken are changed, as when another track takes the
    // character. Stop then finds a line that is not its own and must not cut it off.
    character->defaultClip = line2;  // another timeline's line starts meanwhile
    character->Play(line2);
    director->Stop();
    EXPECT_TRUE(character->IsPlaying());
    EXPECT_EQ(character->current(), line2);
}

TEST_F(StoryTracksTest, MissingPartsWarnAndLeaveTheBindingAsItIs) {
    struct Case {
        const char* name;
        bool tag;
        bool lipSync;
        const char* warning;
    };
    const Case cases[] = {
        {"no tagged character", false, true, "Could not find Player for LipSync Track"},
        {"no lip-sync on it", true, false, "Could not find LipSync on Player for LipSync Track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before loading and playing, and renewed in every round, so a warning from one
        // case cannot satisfy the next.
        Log::ScopedCapture log;
        LoadStory(PLAYER_VOICE, c.tag, c.lipSync);
        director->Play();
        EXPECT_TRUE(log->Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(director->GetGenericBinding(director->playableAsset->FindTrack("Voice")), other);
        // The three frames stand at 0.0, 0.1 and 0.2 s, and the clip starts on the last of them.
        runtime.StepFrames(3);
        EXPECT_TRUE(other->IsPlaying());  // the asset's own binding speaks
        director->Stop();
    }

    Log::ScopedCapture log;
    // Neither clip ends up with a line: the first names none, and the second names a reference
    // that the director does not have. Each is reported once.
    LoadStory(R"({"type": "LipSyncPlayableTrack", "name": "Voice",
        "clips": [{"start": 0, "duration": 0.5}, {"start": 0.5, "duration": 0.5, "DefaultClip": "Nope"}]})");
    director->Play();
    EXPECT_EQ(log->Count("Default clip for Lipsync is not specified"), 2u);
    // Eight frames reach 0.7 s, so both clips have been entered by then.
    runtime.StepFrames(8);
    EXPECT_FALSE(other->IsPlaying());
    director->Stop();
}

TEST_F(StoryTracksTest, ADestroyedSubtitleTextReadsAsNone) {
    LoadStory(PLAYER_VOICE);
    director->Play();
    // Played first, so that the mixer has already remembered the text's values when the object is
    // destroyed.
    runtime.StepFrames(2);
    Destroy(subtitle->sceneObject());
    runtime.StepFrames(2);  // the mixer finds no text and does nothing
    director->Stop();       // nothing to restore
    EXPECT_EQ(Find("Subtitle"), nullptr);
}

}  // namespace
