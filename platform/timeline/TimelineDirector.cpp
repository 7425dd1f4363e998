/*
 * Runs a timeline as a graph of playables. Play builds the graph, Advance moves the clock and
 * evaluates clips and mixers, and Stop takes the graph apart. Callbacks may call back into the
 * director, so evaluating_ marks the time when tracks_ is being walked: a Stop then only sets
 * teardownPending_, and a Pause only changes the state, and the running pass finishes the work at
 * its end. The track states hold raw pointers into the graph and the asset, so all three are kept
 * and released together.
 */
#include "platform/timeline/TimelineDirector.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/timeline/TimelineSystem.h"

namespace Engine {

namespace {

// A failing behaviour callback is logged; the evaluation goes on with the next one.
template <class F>
void Guarded(F&& f, const Object* context) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, context);
    } catch (...) {
        Log::Error("Unknown exception in a timeline callback", context);
    }
}

}  // namespace

void TimelineDirector::DeclareFields(FieldSet<TimelineDirector>& f) {
    f("playableAsset", &TimelineDirector::playableAsset)("startDelay",
                                                         &TimelineDirector::startDelay);
    f("bindings", &TimelineDirector::bindings)("sceneReferences",
                                               &TimelineDirector::sceneReferences);
    f.Method("Play", &TimelineDirector::Play);
    f.Method("Stop", &TimelineDirector::Stop);
    f.Method("Pause", &TimelineDirector::Pause);
    f.Method("Resume", &TimelineDirector::Resume);
}

void TimelineDirector::OnCreate() {
    TimelineSystem::Of(Runtime::Current()).Add(*this);
}

// Disabling rewinds as well as halts; nothing here starts the director again when it is enabled.
void TimelineDirector::OnDisable() {
    Stop();
}

void TimelineDirector::OnDestroy() {
    Stop();
    // The runtime may already be gone when the object is destroyed, hence the lookup that can give
    // null.
    if (Runtime* r = Runtime::CurrentOrNull()) TimelineSystem::Of(*r).Remove(*this);
}

void TimelineDirector::Play() {
    if (state_ != PlayState::Paused) return;
    // Paused with a graph means paused midway, so playback goes on from there instead of starting
    // over.
    if (graph_) {
        Resume();
        return;
    }
    if (!playableAsset) {
        Log::Warning("TimelineDirector: no timeline to play on '" + objectName() + "'", this);
        return;
    }
    if (IsDestroyPending()) return;
    if (!IsActiveAndEnabled()) {
        // Nothing would advance it: it would stay playing for ever.
        Log::Warning("TimelineDirector: '" + objectName() + "' is inactive; not played", this);
        return;
    }
    time_ = 0.0;
    delayLeft_ = std::max(0.0f, startDelay);
    // Set before the graph is built, so that a Stop or Pause from a graph-start callback is not
    // overwritten afterwards.
    state_ = delayLeft_ > 0.0 ? PlayState::Delayed : PlayState::Playing;
    // The next Advance then shows time 0 itself, rather than skipping ahead by a frame's delta.
    evaluateWithoutAdvance_ = true;
    BuildGraph();
}

void TimelineDirector::Stop() {
    state_ = PlayState::Paused;
    time_ = 0.0;
    if (!graph_) return;
    // Evaluate or the graph-start loop is still using the graph and the track states; freeing them
    // here would leave it with dangling pointers.
    if (evaluating_) {
        teardownPending_ = true;
        return;
    }
    TearDown();
}

void TimelineDirector::Pause() {
    if (state_ == PlayState::Paused) return;
    state_ = PlayState::Paused;
    // During an evaluation, Evaluate sends the pause callbacks itself once its loops are done.
    if (!evaluating_) PauseClips();
}

void TimelineDirector::Resume() {
    // A graph that waits for its teardown cannot be resumed.
    if (state_ != PlayState::Paused || !graph_ || teardownPending_) return;
    // What is left of the start delay survives a pause, so a director paused while delayed goes
    // back to waiting.
    state_ = delayLeft_ > 0.0 ? PlayState::Delayed : PlayState::Playing;
    evaluateWithoutAdvance_ = true;
}

Component* TimelineDirector::GetGenericBinding(const TimelineTrack* track) const {
    if (!track) return nullptr;
    // Bindings match by name, so tracks that share a name share a target, and the first entry
    // wins.
    for (const TrackBinding& b : bindings) {
        if (b.track == track->name) return b.target.get();
    }
    return nullptr;
}

void TimelineDirector::SetGenericBinding(const TimelineTrack* track, Component* target) {
    if (!track) return;
    for (TrackBinding& b : bindings) {
        if (b.track == track->name) {
            b.target.Reset(target);
            return;
        }
    }
    bindings.push_back({track->name, Ref<Component>(target)});
}

Component* TimelineDirector::GetReferenceValue(std::string_view name) const {
    for (const SceneReferenceEntry& e : sceneReferences) {
        if (e.name == name) return e.target.get();
    }
    return nullptr;
}

void TimelineDirector::BuildGraph() {
    graph_ = std::make_unique<PlayableGraph>(*this, *sceneObject());
    tracks_.clear();
    // Keeps the asset alive while its tracks make playables (a callback may replace it).
    std::shared_ptr<Timeline> asset = playableAsset;
    for (const auto& track : asset->tracks) {
        // Muting is looked at only here; a change during playback takes effect when the graph is
        // next built.
        if (!track || track->muted) continue;
        TrackState ts;
        ts.track = track.get();
        const int count = static_cast<int>(track->clips.size());
        Guarded([&] { ts.mixer = &track->CreateTrackMixer(*graph_, *sceneObject(), count); }, this);
        // If making the mixer failed, an empty playable with the same number of inputs stands in,
        // so the clips can still be connected.
        if (!ts.mixer) ts.mixer = &graph_->CreatePlayable(count);
        ts.clips.assign(track->clips.size(), nullptr);
        ts.clipPlaying.assign(track->clips.size(), false);
        for (int i = 0; i < count; ++i) {
            const TimelineClip& clip = track->clips[static_cast<std::size_t>(i)];
            Playable* p = nullptr;
            if (clip.asset) {
                Guarded([&] { p = &clip.asset->CreatePlayable(*graph_, *sceneObject()); }, this);
            }
            // A clip without an asset, or whose asset threw, still gets a playable, which keeps
            // playable, input and clip indices equal.
            if (!p) p = &graph_->CreatePlayable();
            ts.clips[static_cast<std::size_t>(i)] = p;
            // Inputs start at weight 0; the first evaluation sets the real weights.
            ts.mixer->ConnectInput(i, p, 0.0f);
        }
        tracks_.push_back(std::move(ts));
    }
    // The track states point into this asset, so it must outlive them even if playableAsset is
    // replaced.
    keepAsset_ = std::move(asset);
    // Graph-start callbacks get the same protection as an evaluation: a Stop from one of them
    // waits until the loop has ended.
    evaluating_ = true;
    for (std::size_t i = 0; i < graph_->PlayableCount(); ++i) {
        Playable& p = *graph_->playables()[i];
        if (PlayableBehaviour* b = p.behaviour()) Guarded([&] { b->OnGraphStart(p); }, this);
    }
    evaluating_ = false;
    if (teardownPending_) TearDown();
}

void TimelineDirector::Advance(float deltaTime) {
    if (!graph_ || state_ == PlayState::Paused) return;
    float step = deltaTime;
    if (evaluateWithoutAdvance_) {
        evaluateWithoutAdvance_ = false;
        step = 0.0f;
    }
    if (state_ == PlayState::Delayed) {
        // With a delay of 0.5 and frames of 0.2, the first call counts 0, then 0.3, 0.1 and -0.1
        // remain, so the fourth call starts playback. The surplus 0.1 is dropped and the timeline
        // begins exactly at 0.
        delayLeft_ -= step;
        if (delayLeft_ > 1e-9) return;
        delayLeft_ = 0.0;
        state_ = PlayState::Playing;
        step = 0.0f;
    }
    const double end = duration();
    // Clamped so that the last evaluation happens exactly at the end. Clips are half-open, so one
    // that ends there gets its pause callback in that pass.
    time_ = std::min(time_ + step, end);
    Evaluate(step);
    // The state is checked again because a callback may have paused or stopped the director
    // meanwhile.
    if (state_ == PlayState::Playing && time_ >= end) Stop();
}

void TimelineDirector::Evaluate(float deltaTime) {
    evaluating_ = true;
    for (TrackState& ts : tracks_) {
        Object* binding = GetGenericBinding(ts.track);
        FrameInfo info{time_, deltaTime, 1.0f};
        // Weights, local times and enter or leave callbacks are settled for all clips of the track
        // before any of its frames is processed.
        for (std::size_t i = 0; i < ts.clips.size(); ++i) {
            const TimelineClip& clip = ts.track->clips[i];
            Playable& p = *ts.clips[i];
            const bool inside = clip.Contains(time_);
            const float w = clip.WeightAt(time_);
            ts.mixer->SetInputWeight(static_cast<int>(i), w);
            // Local time stays within the clip: for a clip at 2 lasting 3 seconds, time 6 gives 3.
            p.SetTime(std::clamp(time_ - clip.start, 0.0, clip.duration));
            info.weight = w;
            if (inside && !ts.clipPlaying[i]) {
                // Marked before the callback, so one that throws is not called again on every
                // frame.
                ts.clipPlaying[i] = true;
                if (PlayableBehaviour* b = p.behaviour())
                    Guarded([&] { b->OnBehaviourPlay(p, info); }, this);
            } else if (!inside && ts.clipPlaying[i]) {
                ts.clipPlaying[i] = false;
                if (PlayableBehaviour* b = p.behaviour())
                    Guarded([&] { b->OnBehaviourPause(p, info); }, this);
            }
        }
        // The clips first, then the mixer that combines them.
        for (std::size_t i = 0; i < ts.clips.size(); ++i) {
            if (!ts.clipPlaying[i]) continue;
            Playable& p = *ts.clips[i];
            // Read back from the mixer, so a weight that a callback changed there is the one used.
            info.weight = ts.mixer->GetInputWeight(static_cast<int>(i));
            if (PlayableBehaviour* b = p.behaviour())
                Guarded([&] { b->ProcessFrame(p, info, binding); }, this);
        }
        info.weight = 1.0f;
        if (PlayableBehaviour* b = ts.mixer->behaviour())
            Guarded([&] { b->ProcessFrame(*ts.mixer, info, binding); }, this);
    }
    evaluating_ = false;
    // Teardown comes first, as a stopped director is in the paused state too; TearDown sends the
    // pause callbacks itself.
    if (teardownPending_) {
        TearDown();
    } else if (state_ == PlayState::Paused) {
        PauseClips();  // paused by a callback of this evaluation
    }
}

void TimelineDirector::PauseClips() {
    if (!graph_) return;
    // Pause callbacks sent from here carry zero weight and zero delta time.
    FrameInfo info{time_, 0.0f, 0.0f};
    for (TrackState& ts : tracks_) {
        for (std::size_t i = 0; i < ts.clips.size(); ++i) {
            if (!ts.clipPlaying[i]) continue;
            ts.clipPlaying[i] = false;
            Playable& p = *ts.clips[i];
            if (PlayableBehaviour* b = p.behaviour())
                Guarded([&] { b->OnBehaviourPause(p, info); }, this);
        }
    }
}

void TimelineDirector::TearDown() {
    teardownPending_ = false;
    // Must run while the members still hold the graph, because PauseClips works on them.
    PauseClips();
    // Moved into locals before the destroy callbacks, which leaves the members empty for a new
    // graph.
    std::unique_ptr<PlayableGraph> graph = std::move(graph_);
    std::vector<TrackState> tracks = std::move(tracks_);
    tracks_.clear();
    std::shared_ptr<Timeline> asset = std::move(keepAsset_);
    if (!graph) return;
    // A Play from one of these callbacks builds a new graph; this one still goes.
    for (std::size_t i = 0; i < graph->PlayableCount(); ++i) {
        Playable& p = *graph->playables()[i];
        if (PlayableBehaviour* b = p.behaviour()) Guarded([&] { b->OnPlayableDestroy(p); }, this);
    }
}

}  // namespace Engine
