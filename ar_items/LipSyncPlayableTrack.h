#pragma once
// The lip-sync track of the story timelines: when the playhead enters one of its clips,
// the bound character's lip-sync component speaks the clip's lip-sync data, once, at
// the component's own pace; leaving the clip or pausing does not stop it, tearing the
// graph down does (while the component still speaks that data).
//
// Scene data, inside a timeline:
//   { "type": "LipSyncPlayableTrack", "name": "Voice", "UsePlayerLipSync": true,
//     "clips": [ { "start": 0, "duration": 2.5, "DefaultClip": "Line1" } ] }
// "DefaultClip" names a scene reference of the director that plays the timeline.
#include "platform/engine/SceneData.h"
#include "platform/lipsync/LipSync.h"
#include "platform/lipsync/LipSyncData.h"
#include "platform/timeline/SceneReference.h"
#include "platform/timeline/Timeline.h"

class LipSyncPlayableTrack : public Engine::TimelineTrack {
public:
    // Bind the track to the lip-sync component of the object tagged "Character".
    bool UsePlayerLipSync = false;

    static void DeclareFields(Engine::FieldSet<LipSyncPlayableTrack>& f) {
        f("UsePlayerLipSync", &LipSyncPlayableTrack::UsePlayerLipSync);
    }

    Engine::Playable& CreateTrackMixer(Engine::PlayableGraph& graph, Engine::SceneObject& owner,
                                       int inputCount) override;
};

class LipSyncPlayableClip : public Engine::ClipAsset {
public:
    Engine::SceneReference<Engine::LipSyncData> DefaultClip;

    static void DeclareFields(Engine::FieldSet<LipSyncPlayableClip>& f) {
        f("DefaultClip", &LipSyncPlayableClip::DefaultClip);
    }

    Engine::Playable& CreatePlayable(Engine::PlayableGraph& graph,
                                     Engine::SceneObject& owner) override;
    Engine::ClipCaps clipCaps() const override { return Engine::ClipCaps::None; }
};

class LipSyncPlayableBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Ref<Engine::LipSync> usedLipSync;
    Engine::Ref<Engine::LipSyncData> defaultClip;

    void OnBehaviourPlay(Engine::Playable& playable, const Engine::FrameInfo& info) override;
    void ProcessFrame(Engine::Playable& playable, const Engine::FrameInfo& info,
                      Engine::Object* binding) override;
    void OnPlayableDestroy(Engine::Playable& playable) override;

    bool startPlayTrigger() const { return _startPlayTrigger; }

private:
    bool _startPlayTrigger = false;
};
