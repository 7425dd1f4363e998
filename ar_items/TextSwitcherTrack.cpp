/*
 * Blends the clips of a text track into one text element. The mixer saves the element's own look
 * on the first frame that has a binding, mixes clip colours by weight on top of it, and writes the
 * saved look back on teardown. Text cannot be blended, so the heaviest clip supplies it.
 */
#include "ar_items/TextSwitcherTrack.h"

#include "localization/Localization.h"

using namespace Engine;

Playable& TextSwitcherClip::CreatePlayable(PlayableGraph& graph, SceneObject& /*owner*/) {
    return graph.CreateFromTemplate(template_);
}

Playable& TextSwitcherTrack::CreateTrackMixer(PlayableGraph& graph, SceneObject& /*owner*/,
                                              int inputCount) {
    return graph.Create<TextSwitcherMixerBehaviour>(inputCount);
}

void TextSwitcherMixerBehaviour::ProcessFrame(Playable& playable, const FrameInfo& /*info*/,
                                              Object* binding) {
    m_TrackBinding.Reset(dynamic_cast<Text*>(binding));
    Text* text = m_TrackBinding.get();
    if (text == nullptr) return;
    // Captured once, before the first write; a later capture would take blended values for the
    // element's own.
    if (!m_FirstFrameHappened) {
        m_DefaultColor = text->color;
        m_DefaultFontSize = text->fontSize;
        m_DefaultText = text->text;
        m_FirstFrameHappened = true;
    }

    Color blended{0.0f, 0.0f, 0.0f, 0.0f};
    float totalWeight = 0.0f;
    float greatestWeight = 0.0f;
    int activeInputs = 0;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
        Playable* input = playable.GetInput(i);
        const auto* clip = input ? input->GetBehaviour<TextSwitcherBehaviour>() : nullptr;
        if (clip == nullptr) continue;
        const float w = playable.GetInputWeight(i);
        blended.r += clip->color.r * w;
        blended.g += clip->color.g * w;
        blended.b += clip->color.b * w;
        blended.a += clip->color.a * w;
        // Strictly greater, so of two equal weights the earlier input wins and a clip at weight 0
        // never sets the text.
        if (w > greatestWeight) {
            text->text = Localization::GetText(clip->key);
            greatestWeight = w;
        }
        totalWeight += w;
        if (!Math::Approximately(w, 0.0f)) ++activeInputs;
    }
    // The share not covered by clips goes to the saved colour: one clip at 0.25 leaves 0.75 of it.
    const float rest = 1.0f - totalWeight;
    text->color = {blended.r + m_DefaultColor.r * rest, blended.g + m_DefaultColor.g * rest,
                   blended.b + m_DefaultColor.b * rest, blended.a + m_DefaultColor.a * rest};
    // A lone clip keeps its line even while fading in at 0.25. With no active clip the rest is 1,
    // which beats 0, and the saved text returns.
    if (activeInputs != 1 && rest > greatestWeight) text->text = m_DefaultText;
}

void TextSwitcherMixerBehaviour::OnPlayableDestroy(Playable& /*playable*/) {
    m_FirstFrameHappened = false;
    // The binding is set only in ProcessFrame, which also captures the defaults, so a graph that
    // never processed a frame restores nothing.
    if (Text* text = m_TrackBinding.get()) {
        text->color = m_DefaultColor;
        text->fontSize = m_DefaultFontSize;
        text->text = m_DefaultText;
    }
}
