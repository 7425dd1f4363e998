/*
 * Runs timelines loaded from JSON scenes and checks the exact order of the callbacks that their
 * directors make. Recording clips, tracks and mixers write each callback as a line of text into
 * one list, which the fixture owns and the tests drain between steps. A frame lasts 0.1 s of game
 * time at time scale 1, so the expected times can be worked out by counting steps. Play builds the
 * graph, each step evaluates it, and Stop, disabling, destruction or reaching the end tears it
 * down, while Pause keeps it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Time.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/timeline/TimelineTypes.h"
#include "tests/platform/engine/EngineTestUtil.h"

using namespace Engine;

namespace {

// Points at the running fixture's list and is null outside a test, when Note drops what it is
// given.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

// Records what the director tells it, as "<label>.<callback>".
class RecordingBehaviour : public PlayableBehaviour {
public:
    std::string label;
    void OnGraphStart(Playable&) override { Note(label + ".start"); }
    void OnBehaviourPlay(Playable&, const FrameInfo&) override { Note(label + ".play"); }
    void OnBehaviourPause(Playable&, const FrameInfo&) override { Note(label + ".pause"); }
    void ProcessFrame(Playable& p, const FrameInfo& info, Object* binding) override {
        Note(label + Format(".frame@{0:F2} t{1:F2}", info.time, p.GetTime()) +
             (binding ? " bound" : ""));
    }
    void OnPlayableDestroy(Playable&) override { Note(label + ".destroy"); }
};

// The mixer notes the input weights it sees.
class RecordingMixer : public PlayableBehaviour {
public:
    std::string label;
    // One weight per input, in input order, each with a leading space: "mix soft: 0.75 0.25".
    void ProcessFrame(Playable& p, const FrameInfo&, Object*) override {
        std::string w = "mix " + label + ":";
        for (int i = 0; i < p.GetInputCount(); ++i) w += Format(" {0:F2}", p.GetInputWeight(i));
        Note(w);
    }
    void OnPlayableDestroy(Playable&) override { Note("mix.destroy"); }
};

// A clip whose playable records its callbacks. Its fields are filled from the timeline's JSON,
// under the names given in DeclareFields.
class RecordingClip : public ClipAsset {
public:
    std::string label;
    bool blend = false;
    std::string reference;  // a scene reference the clip resolves when it is built
    // A name that is declared neither here nor by the clip base makes the load fail, which the
    // bad-data test relies on.
    static void DeclareFields(FieldSet<RecordingClip>& f) {
        f("label", &RecordingClip::label)("blend", &RecordingClip::blend);
        f("reference", &RecordingClip::reference);
    }
    // Runs while Play builds the graph, so a reference is resolved once per graph and its note
    // comes before the clip's ".start".
    Playable& CreatePlayable(PlayableGraph& graph, SceneObject&) override {
        if (!reference.empty()) {
            Component* c = graph.director().GetReferenceValue(reference);
            Note(label + ".resolved " + (c ? c->objectName() : std::string("none")));
        }
        auto b = std::make_shared<RecordingBehaviour>();
        b->label = label;
        return graph.CreatePlayable(b);
    }
    // Without Blending the clip's weight is 1 wherever it is active, even if the data gives it an
    // ease-in.
    ClipCaps clipCaps() const override { return blend ? ClipCaps::Blending : ClipCaps::None; }
};

class RecordingTrack : public TimelineTrack {
public:
    // Off by default, so only tracks that ask for it add "mix" lines to the events.
    bool mixer = false;
    static void DeclareFields(FieldSet<RecordingTrack>& f) { f("mixer", &RecordingTrack::mixer); }
    // The note is written with either mixer, so each build of the graph leaves one such line per
    // recording track. inputs is passed on, because RecordingMixer loops over the input count.
    Playable& CreateTrackMixer(PlayableGraph& graph, SceneObject& owner, int inputs) override {
        Note("track " + name + " mixer on " + owner.name());
        if (!mixer) return TimelineTrack::CreateTrackMixer(graph, owner, inputs);
        auto m = std::make_shared<RecordingMixer>();
        m->label = name;
        return graph.CreatePlayable(m, inputs);
    }
};

// Has no behaviour of its own. It gives bindings and scene references a component to find.
class Bindable : public Component {};

class TimelineTest : public EngineTest::EngineFixture {
protected:
    // Types are looked up by name when a scene loads, so they are registered here, before any test
    // calls Load.
    TimelineTest() : EngineFixture(0.1) {
        RegisterTrackType<RecordingTrack, RecordingClip>("RecordingTrack");
        RegisterTimelineTypes(runtime.types());
        runtime.types().Register<Bindable>("Bindable");
        g_events = &events;
    }
    // The events list dies before the base class, so the pointer is cleared first; a callback
    // during the base's teardown would otherwise write into a destroyed vector.
    ~TimelineTest() override { g_events = nullptr; }

    // Puts timeline into the scene as raw JSON, so "null" works too. extra lands right after it
    // inside the director's component and must therefore begin with a comma. Returns null when the
    // scene does not load, as no director exists then.
    TimelineDirector* Load(const std::string& timeline, const std::string& extra = "") {
        WriteScene("T", R"({"objects": [
            {"name": "Target", "components": [{"type": "Bindable"}]},
            {"name": "Line", "components": [{"type": "Bindable"}]},
            {"name": "Director", "components": [{"type": "TimelineDirector",
              "playableAsset": )" +
                            timeline + extra + "}]}]}");
        runtime.scenes().LoadScene("T");
        return FindObjectOfType<TimelineDirector>();
    }
    // Empties the list as well, so each check sees only what happened since the one before.
    std::vector<std::string> Take() {
        auto out = events;
        events.clear();
        return out;
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(TimelineTest, PlaysAtOnceRunsClipCallbacksInScaledTimeAndStopsAtTheEnd) {
    TimelineDirector* d = Load(R"({"tracks": [{"type": "RecordingTrack", "name": "A",
        "clips": [{"start": 0.1, "duration": 0.2, "label": "c"}]}]})",
                               R"(, "bindings": [{"track": "A", "target": "Target"}])");
    ASSERT_NE(d, nullptr);
    // Loading alone does not start it. The duration is not given, so it is the end of the last
    // clip: 0.1 + 0.2 = 0.3.
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(d->duration(), 0.3);

    d->Play();
    EXPECT_EQ(d->state(), PlayState::Playing);
    EXPECT_EQ(Take(), (Events{"track A mixer on Director", "c.start"}));

    runtime.Step();  // evaluates time 0: before the clip
    EXPECT_EQ(Take(), Events{});
    runtime.Step();  // 0.1
    EXPECT_EQ(Take(), (Events{"c.play", "c.frame@0.10 t0.00 bound"}));
    Time::SetTimeScale(0.5f);
    runtime.Step();  // 0.15: half a frame of game time
    EXPECT_NEAR(d->time(), 0.15, 1e-6);
    EXPECT_EQ(Take(), (Events{"c.frame@0.15 t0.05 bound"}));
    Time::SetTimeScale(1.0f);
    runtime.Step();  // 0.25
    runtime.Step();  // 0.3 = the end: the clip is left, the graph torn down
    // No frame is processed at the end time itself: the clip gets its pause and destroy, and the
    // director falls back to Paused without a graph.
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_EQ(d->graph(), nullptr);
    EXPECT_EQ(Take(), (Events{"c.frame@0.25 t0.15 bound", "c.pause", "c.destroy"}));
    // More steps must not start it again.
    runtime.StepFrames(3);
    EXPECT_EQ(Take(), Events{});
}

TEST_F(TimelineTest, ClipWeightsEaseAndCrossFadeOnlyForBlendingClips) {
    // The clips end at 1.6 s; the stated duration of 2 s keeps the last case, at 1.6, inside the
    // timeline. Clip b is listed before a on purpose, to show the ordering by start.
    TimelineDirector* d = Load(R"({"duration": 2.0, "tracks": [
        {"type": "RecordingTrack", "name": "soft", "mixer": true, "clips": [
          {"start": 0.6, "duration": 1.0, "label": "b", "blend": true},
          {"start": 0.0, "duration": 1.0, "easeIn": 0.4, "label": "a", "blend": true}]},
        {"type": "RecordingTrack", "name": "hard", "mixer": true, "clips": [
          {"start": 0.0, "duration": 0.5, "easeIn": 0.4, "label": "h"}]}]})");
    d->Play();
    Take();
    // Expected weights at 0.7: b has faded in for 0.1 of 0.4 s, so it is at 0.25 and a at 0.75. A
    // clip's end is exclusive: h, over at 0.5, is already 0 there.
    struct Case {
        double time;
        const char* soft;
        const char* hard;
    };
    // The clips are ordered by start (a is input 0). a eases in over 0.4 s, then fades out
    // over its 0.4 s overlap with b, which fades in over it; a clip that does not blend is
    // 1 wherever it is under the playhead.
    const Case cases[] = {{0.0, "0.00 0.00", "1.00"}, {0.2, "0.50 0.00", "1.00"},
                          {0.4, "1.00 0.00", "1.00"}, {0.5, "1.00 0.00", "0.00"},
                          {0.7, "0.75 0.25", "0.00"}, {0.9, "0.25 0.75", "0.00"},
                          {1.2, "0.00 1.00", "0.00"}, {1.6, "0.00 0.00", "0.00"}};
    runtime.Step();  // time 0
    for (const Case& c : cases) {
        // The margin allows for rounding in the summed 0.1 s steps, which may land just below the
        // wanted time.
        runtime.StepUntil([&] { return d->time() >= c.time - 1e-6; });
        // Several frames may have passed since the last case, so later lines overwrite earlier
        // ones and the newest weights remain. Both prefixes are 10 characters long, hence
        // substr(10).
        std::vector<std::string> last(2);
        for (const auto& e : Take()) {
            if (e.rfind("mix soft: ", 0) == 0) last[0] = e.substr(10);
            if (e.rfind("mix hard: ", 0) == 0) last[1] = e.substr(10);
        }
        EXPECT_EQ(last[0], c.soft) << "at " << c.time;
        EXPECT_EQ(last[1], c.hard) << "at " << c.time;
    }
}

TEST_F(TimelineTest, StopPauseResumeAndDisableDriveTheGraph) {
    TimelineDirector* d = Load(R"({"tracks": [{"type": "RecordingTrack", "name": "A",
        "clips": [{"start": 0, "duration": 5, "label": "c"}]}]})");
    d->Play();
    runtime.StepFrames(3);  // 0, 0.1, 0.2
    Take();

    // Pause sends the clip its pause at once but keeps the graph and the time, so there is no
    // ".destroy".
    d->Pause();
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_EQ(Take(), (Events{"c.pause"}));
    runtime.StepFrames(5);
    EXPECT_NEAR(d->time(), 0.2, 1e-6);
    EXPECT_EQ(Take(), Events{});

    d->Play();  // a paused graph resumes where it stands
    EXPECT_EQ(d->state(), PlayState::Playing);
    // The first step after resuming evaluates 0.2 again; only the next one moves on to 0.3.
    runtime.Step();
    EXPECT_EQ(Take(), (Events{"c.play", "c.frame@0.20 t0.20"}));
    runtime.Step();
    EXPECT_NEAR(d->time(), 0.3, 1e-6);
    Take();

    // Unlike Pause, Stop also destroys the playables, so the next Play has to build them anew.
    d->Stop();
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_EQ(Take(), (Events{"c.pause", "c.destroy"}));
    d->Stop();  // nothing left to tear down
    EXPECT_EQ(Take(), Events{});

    d->Play();  // from the start, with a new graph
    runtime.Step();
    EXPECT_EQ(Take(),
              (Events{"track A mixer on Director", "c.start", "c.play", "c.frame@0.00 t0.00"}));
    // Switching the object off tears the graph down just as Stop does.
    d->sceneObject()->SetActive(false);
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_EQ(Take(), (Events{"c.pause", "c.destroy"}));
    // The capture has to exist before Play, or the warning would be missed.
    Log::ScopedCapture log;
    d->Play();  // nothing would advance it
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_EQ(d->graph(), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'Director' is inactive; not played"));
}

// Stops and pauses from inside a callback wait for the evaluation, then happen in full.
class StoppingBehaviour : public PlayableBehaviour {
public:
    // Set by StoppingClip when it builds the playable. ProcessFrame uses it without a null check.
    TimelineDirector* director = nullptr;
    bool pause = false;
    void ProcessFrame(Playable&, const FrameInfo&, Object*) override {
        Note("stopping");
        if (pause) {
            director->Pause();
        } else {
            director->Stop();
        }
        // The state reads Paused right after the call, although the graph is still being evaluated
        // and is torn down only later.
        Note(director->state() == PlayState::Paused ? "paused" : "still playing");
    }
    void OnPlayableDestroy(Playable&) override { Note("stopper.destroy"); }
};

class StoppingClip : public ClipAsset {
public:
    bool pause = false;
    static void DeclareFields(FieldSet<StoppingClip>& f) { f("pause", &StoppingClip::pause); }
    Playable& CreatePlayable(PlayableGraph& graph, SceneObject&) override {
        auto b = std::make_shared<StoppingBehaviour>();
        // The director that owns this graph, so the behaviour stops the very director that is
        // calling it.
        b->director = &graph.director();
        b->pause = pause;
        return graph.CreatePlayable(b);
    }
};
// Keeps the default mixer and notes nothing, which is why only track R appears in the expected
// build events.
class StoppingTrack : public TimelineTrack {};

TEST_F(TimelineTest, ACallbackThatStopsOrPausesItsDirectorIsSafe) {
    RegisterTrackType<StoppingTrack, StoppingClip>("StoppingTrack");
    // The stop round comes first and ends without a graph, so nothing of it plays on into the
    // pause round.
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "stop");
        TimelineDirector* d = Load(std::string(R"({"tracks": [
            {"type": "StoppingTrack", "name": "S", "clips": [{"start": 0, "duration": 1, "pause": )") +
                                   (pause ? "true" : "false") + R"(}]},
            {"type": "RecordingTrack", "name": "R", "clips": [{"start": 0, "duration": 1, "label": "r"}]}]})");
        d->Play();
        runtime.Step();
        // Track S is evaluated before R. R still gets its play and frame after the stop, which
        // shows that the evaluation is finished before the request takes effect.
        Events expected{"track R mixer on Director", "r.start", "stopping", "paused", "r.play",
                        "r.frame@0.00 t0.00"};
        if (pause) {
            expected.push_back("r.pause");
            EXPECT_NE(d->graph(), nullptr);
        } else {
            // All pauses come before the first destroy, and the playables are then destroyed in
            // track order.
            expected.insert(expected.end(), {"r.pause", "stopper.destroy", "r.destroy"});
            EXPECT_EQ(d->graph(), nullptr);
        }
        EXPECT_EQ(Take(), expected);
        EXPECT_EQ(d->state(), PlayState::Paused);
    }
}

TEST_F(TimelineTest, StartDelayKeepsTheDirectorDelayedInScaledTime) {
    TimelineDirector* d = Load(R"({"tracks": [{"type": "RecordingTrack", "name": "A",
        "clips": [{"start": 0, "duration": 1, "label": "c"}]}]})",
                               R"(, "startDelay": 0.25)");
    d->Play();
    EXPECT_EQ(d->state(), PlayState::Delayed);
    d->Play();  // already on its way: nothing
    // Drops the build events: the graph is made by Play itself, not when the delay is over, so no
    // ".start" is expected below.
    Take();
    runtime.StepFrames(3);  // 0, 0.1, 0.2 of the delay
    EXPECT_EQ(d->state(), PlayState::Delayed);
    EXPECT_EQ(Take(), Events{});
    // The fourth step brings the delay to 0.3, past 0.25. The timeline still begins at 0.00; the
    // 0.05 left over is not added.
    runtime.Step();
    EXPECT_EQ(d->state(), PlayState::Playing);
    EXPECT_EQ(Take(), (Events{"c.play", "c.frame@0.00 t0.00"}));
}

TEST_F(TimelineTest, SceneReferencesResolveThroughTheDirectorAndBindingsCanChange) {
    TimelineDirector* d = Load(R"({"tracks": [{"type": "RecordingTrack", "name": "A",
        "clips": [{"start": 0, "duration": 1, "label": "c", "reference": "Hello"},
                  {"start": 1, "duration": 1, "label": "d", "reference": "Missing"}]}]})",
                               R"(, "sceneReferences": [{"name": "Hello", "target": "Line"}])");
    d->Play();
    Events built = Take();
    // Entry 0 is the track's mixer note; the clips follow in order. A name without an entry in
    // sceneReferences resolves to null and does not stop the build.
    EXPECT_EQ(built[1], "c.resolved Line");
    EXPECT_EQ(built[2], "d.resolved none");

    TimelineTrack* track = d->playableAsset->FindTrack("A");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(d->GetGenericBinding(track), nullptr);
    runtime.Step();
    EXPECT_EQ(Take().back(), "c.frame@0.00 t0.00");
    // The binding is changed while the graph plays, and the next frame already passes the new
    // object without a rebuild.
    d->SetGenericBinding(track, FindObjectOfType<Bindable>());
    runtime.Step();
    EXPECT_EQ(Take().back(), "c.frame@0.10 t0.10 bound");
}

TEST_F(TimelineTest, BadTimelineDataFailsTheLoadAndAMissingTimelineOnlyWarns) {
    // In order: an unknown track type, no type, a negative start, an unknown clip field and an
    // unknown track field. Each must fail the whole load, so no director is found.
    const char* bad[] = {
        R"({"tracks": [{"type": "NoSuchTrack"}]})",
        R"({"tracks": [{"name": "untyped"}]})",
        R"({"tracks": [{"type": "RecordingTrack", "clips": [{"start": -1}]}]})",
        R"({"tracks": [{"type": "RecordingTrack", "clips": [{"colour": 1}]}]})",
        R"({"tracks": [{"type": "RecordingTrack", "colour": 1}]})",
    };
    // One capture spans all the loads, as the messages are checked together afterwards.
    Log::ScopedCapture log;
    for (const char* timeline : bad) {
        EXPECT_EQ(Load(timeline), nullptr) << timeline;
    }
    for (const char* error :
         {"unknown timeline track type 'NoSuchTrack'", "a timeline track needs a \"type\"",
          "\"start\" must not be negative", "RecordingTrack clip has no field 'colour'",
          "RecordingTrack has no field 'colour'"})
        EXPECT_TRUE(log->Contains(LogLevel::Error, error)) << error;

    // A null asset is valid data: the director loads, and only Play complains and leaves it
    // Paused.
    TimelineDirector* d = Load("null");
    ASSERT_NE(d, nullptr);
    d->Play();
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no timeline to play"));
}

TEST_F(TimelineTest, DestroyedDirectorsTearDownAndLeaveTheSystem) {
    TimelineDirector* d = Load(R"({"tracks": [{"type": "RecordingTrack", "name": "A",
        "clips": [{"start": 0, "duration": 1, "label": "c"}]}]})");
    TimelineSystem& system = TimelineSystem::Of(runtime);
    // Compared with the count from before rather than a fixed number, so other directors would not
    // matter.
    const std::size_t before = system.DirectorCount();
    d->Play();
    runtime.Step();
    Take();
    Destroy(d->sceneObject());
    // Destroy is followed by a step before the checks, which expect the teardown to be complete by
    // then.
    runtime.Step();
    EXPECT_EQ(Take(), (Events{"c.pause", "c.destroy"}));
    EXPECT_EQ(system.DirectorCount(), before - 1);
}

}  // namespace
