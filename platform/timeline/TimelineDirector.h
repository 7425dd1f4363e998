#pragma once
// Plays one timeline on its object. Play builds the timeline's graph (a mixer per track,
// a playable per clip) and makes the director playing at once; the timeline system then
// advances it by the scaled delta time of every frame (the Timeline phase, see
// platform/engine/Runtime.h) and evaluates the graph: clip weights, the play and pause
// callbacks of clips the playhead enters and leaves, and every process-frame callback.
// Reaching the end of the timeline stops the director. Stop tears the graph down, which
// runs every destroyed callback; disabling or destroying the director stops it too.
//
// States: paused (also after the end, a stop, or before the first play), playing, and
// delayed (told to play, waiting out `startDelay`).
//
// Scene data:
//   { "type": "TimelineDirector", "playableAsset": { ...timeline, see Timeline.h... },
//     "startDelay": 0,
//     "bindings": [ { "track": "Subtitles", "target": "Canvas/Subtitle#Text" } ],
//     "sceneReferences": [ { "name": "Line1", "target": "Data/Line1#LipSyncData" } ] }
// A track's binding is what its mixer and clips act on; a scene reference is an object
// that a clip asset names and that the director resolves when the graph is built.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/timeline/Playable.h"
#include "platform/timeline/Timeline.h"

namespace Engine {

enum class PlayState { Paused, Playing, Delayed };

struct TrackBinding {
    std::string track;
    Ref<Component> target;
    static void DeclareFields(FieldSet<TrackBinding>& f) {
        f("track", &TrackBinding::track)("target", &TrackBinding::target);
    }
};

struct SceneReferenceEntry {
    std::string name;
    Ref<Component> target;
    static void DeclareFields(FieldSet<SceneReferenceEntry>& f) {
        f("name", &SceneReferenceEntry::name)("target", &SceneReferenceEntry::target);
    }
};

class TimelineDirector : public Component {
public:
    std::shared_ptr<Timeline> playableAsset;
    float startDelay = 0.0f;  // seconds of scaled time between Play and the first evaluation
    std::vector<TrackBinding> bindings;
    std::vector<SceneReferenceEntry> sceneReferences;

    static void DeclareFields(FieldSet<TimelineDirector>& f);

    // Paused or stopped: starts (a paused graph resumes where it stands); playing or
    // delayed: nothing. Without a timeline, or on an inactive or disabled director, it
    // logs a warning and stays paused.
    void Play();
    // Tears the graph down (every destroyed callback runs) and rewinds; paused at once.
    void Stop();
    // Keeps the graph and the time; clips under the playhead get their pause callback.
    void Pause();
    // Continues a paused graph; clips under the playhead get their play callback again.
    void Resume();

    PlayState state() const { return state_; }
    double time() const { return time_; }
    double duration() const { return playableAsset ? playableAsset->Duration() : 0.0; }
    // The graph while one is built (playing, delayed or paused inside), else none.
    PlayableGraph* graph() const { return graph_.get(); }

    // The binding of a track (by the track's name); none when unbound.
    Component* GetGenericBinding(const TimelineTrack* track) const;
    void SetGenericBinding(const TimelineTrack* track, Component* target);
    // The object a scene reference names; none when the name is unknown.
    Component* GetReferenceValue(std::string_view name) const;

    // Advances by the frame's delta time and evaluates; the timeline system calls it.
    void Advance(float deltaTime);

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct TrackState {
        TimelineTrack* track = nullptr;
        Playable* mixer = nullptr;
        std::vector<Playable*> clips;   // at the clip's index
        std::vector<bool> clipPlaying;  // the clip's play callback ran, its pause not yet
    };
    void BuildGraph();
    void Evaluate(float deltaTime);
    void PauseClips();
    void TearDown();

    PlayState state_ = PlayState::Paused;
    double time_ = 0.0;
    double delayLeft_ = 0.0;
    bool evaluateWithoutAdvance_ = false;  // the first evaluation after Play or Resume
    bool evaluating_ = false;
    bool teardownPending_ = false;  // Stop during an evaluation: torn down when it ends
    std::unique_ptr<PlayableGraph> graph_;
    std::shared_ptr<Timeline> keepAsset_;  // the asset the graph was built from
    std::vector<TrackState> tracks_;
};

}  // namespace Engine
