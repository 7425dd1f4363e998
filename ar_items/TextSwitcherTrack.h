#pragma once
// The subtitle track of the story timelines: shows the localized line of the clip under
// the playhead in the bound text element, cross-fading the text's colour between clips,
// and gives the element back its own colour, font size and text when the graph is torn
// down.
//
// Scene data, inside a timeline (the director binds the track to a Text):
//   { "type": "TextSwitcherTrack", "name": "Subtitles",
//     "clips": [ { "start": 0, "duration": 3, "easeIn": 0.25, "easeOut": 0.25,
//                  "template": { "key": "morvel_...", "color": [1, 1, 1, 1] } } ] }
#include <string>

#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/timeline/Timeline.h"
#include "platform/ui/Text.h"

class TextSwitcherBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Color color = Engine::Color::White();
    std::string key;  // localization key of the line

    static void DeclareFields(Engine::FieldSet<TextSwitcherBehaviour>& f) {
        f("color", &TextSwitcherBehaviour::color)("key", &TextSwitcherBehaviour::key);
    }
};

class TextSwitcherMixerBehaviour : public Engine::PlayableBehaviour {
public:
    Engine::Color m_DefaultColor;
    int m_DefaultFontSize = 0;
    std::string m_DefaultText;
    Engine::Ref<Engine::Text> m_TrackBinding;
    bool m_FirstFrameHappened = false;

    void ProcessFrame(Engine::Playable& playable, const Engine::FrameInfo& info,
                      Engine::Object* binding) override;
    void OnPlayableDestroy(Engine::Playable& playable) override;
};

class TextSwitcherClip : public Engine::ClipAsset {
public:
    TextSwitcherBehaviour template_;  // "template" in scene data

    static void DeclareFields(Engine::FieldSet<TextSwitcherClip>& f) {
        f("template", &TextSwitcherClip::template_);
    }

    // A behaviour copied from the template.
    Engine::Playable& CreatePlayable(Engine::PlayableGraph& graph,
                                     Engine::SceneObject& owner) override;
    Engine::ClipCaps clipCaps() const override { return Engine::ClipCaps::Blending; }
};

class TextSwitcherTrack : public Engine::TimelineTrack {
public:
    Engine::Playable& CreateTrackMixer(Engine::PlayableGraph& graph, Engine::SceneObject& owner,
                                       int inputCount) override;
};
