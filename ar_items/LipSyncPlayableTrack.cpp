/*
 * Starts a character's speech from a timeline clip and then leaves the lip-sync component to run
 * by itself. The track picks the component to bind, the clip resolves its data into a behaviour,
 * and the behaviour turns the play notification into at most one Play call when a frame is
 * processed. It keeps both the component and the data, so that teardown can tell its own line from
 * a later one.
 */
#include "ar_items/LipSyncPlayableTrack.h"

#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/timeline/TimelineDirector.h"

using namespace Engine;

Playable& LipSyncPlayableTrack::CreateTrackMixer(PlayableGraph& graph, SceneObject& owner,
                                                 int inputCount) {
    if (UsePlayerLipSync) {
        SceneObject* player = FindWithTag("Character");
        if (player == nullptr) {
            Log::Warning("Could not find Player for LipSync Track", &owner);
        } else if (LipSync* lipSync = player->GetComponent<LipSync>()) {
            // Replaces the binding on the director before the base class builds the mixer.
            graph.director().SetGenericBinding(this, lipSync);
        } else {
            // The tagged object speaks without a lip-sync component: keep the asset's binding.
            Log::Warning("Could not find LipSync on Player for LipSync Track", &owner);
        }
    }
    return TimelineTrack::CreateTrackMixer(graph, owner, inputCount);
}

Playable& LipSyncPlayableClip::CreatePlayable(PlayableGraph& graph, SceneObject& owner) {
    auto behaviour = std::make_shared<LipSyncPlayableBehaviour>();
    behaviour->defaultClip.Reset(DefaultClip.Resolve(graph.director()));
    Playable& playable = graph.CreatePlayable(behaviour);
    if (LipSyncData* data = behaviour->defaultClip.get()) {
        // The playable takes its duration from the data, not from the clip's place on the
        // timeline.
        playable.SetDuration(data->length);
        name = data->dataName();
    } else {
        Log::Warning("Default clip for Lipsync is not specified", &owner);
    }
    return playable;
}

void LipSyncPlayableBehaviour::OnBehaviourPlay(Playable& /*playable*/, const FrameInfo& /*info*/) {
    // Only a flag is set here, since the binding arrives with ProcessFrame.
    _startPlayTrigger = true;
}

void LipSyncPlayableBehaviour::ProcessFrame(Playable& /*playable*/, const FrameInfo& /*info*/,
                                            Object* binding) {
    if (!usedLipSync) usedLipSync.Reset(dynamic_cast<LipSync*>(binding));
    if (!_startPlayTrigger) return;
    _startPlayTrigger = false;
    LipSync* lipSync = usedLipSync.get();
    LipSyncData* data = defaultClip.get();
    if (lipSync == nullptr || data == nullptr) return;
    // The same data already playing unpaused runs on; a stopped or paused component, or one with
    // other data, gets a new Play.
    if (!lipSync->IsPlaying() || lipSync->defaultClip.get() != data || lipSync->IsPaused()) {
        lipSync->defaultClip.Reset(data);
        lipSync->Play(data);
    }
}

void LipSyncPlayableBehaviour::OnPlayableDestroy(Playable& /*playable*/) {
    LipSync* lipSync = usedLipSync.get();
    LipSyncData* data = defaultClip.get();
    if (lipSync == nullptr || data == nullptr) return;
    // Another line that has taken over the component since goes on.
    if (lipSync->IsPlaying() && lipSync->defaultClip.get() == data) lipSync->Stop(true);
}
