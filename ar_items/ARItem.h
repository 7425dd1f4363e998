#pragma once
// The placeable content of an AR experience. An item has two looks: the indicator (a
// see-through preview that grows in while a floor plane is in sight) and the full
// object (placed on the floor). It also steps its size through `scales`.
//
// Lifecycle: before its first frame the item makes an empty indicator sequence (so
// that InitAndHide always finds one) and hides itself through the virtual InitAndHide;
// kinds replace the sequence with their own animation. The director then calls
// ShowIndicator / HideIndicator while aiming and ShowFullObject when placing.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/tween/Tween.h"

namespace AugmentedReality::Items {

class ARItem : public Engine::Component {
public:
    // The scale steps; an empty list acts as {1} (with a warning).
    std::vector<float> scales{0.5f, 1.0f};

    static void DeclareFields(Engine::FieldSet<ARItem>& f) { f("scales", &ARItem::scales); }

    ~ARItem() override;

    // True while the item shows only as a placement preview.
    bool IsIndicator() const { return _isIndicator; }

    // Back to the hidden preview: IsIndicator, the indicator tween paused at its start
    // (delay included), the item scaled to the current step.
    virtual void InitAndHide();
    // Grows the preview in from its start; nothing unless IsIndicator, nothing while the
    // indicator tween plays forwards or after it has completed.
    virtual void ShowIndicator();
    // Plays the indicator tween backwards from where it stands; nothing when it already
    // runs backwards.
    virtual void HideIndicator();
    // Leaves the preview.
    virtual void ShowFullObject();

    // Steps to the next scale (wrapping) and applies it.
    void NextScale();

    // The indicator animation (tests and panels read its state).
    const Tween::Handle& IndicatorTween() const { return _showHideIndicatorTween; }

protected:
    void OnFirstFrame() override;
    virtual void UpdateScale(float scale) = 0;

    float CurrentScale() const;

    Tween::Handle _showHideIndicatorTween;

private:
    bool _isIndicator = false;
    int _scaleIndex = 0;
    mutable bool _warnedEmptyScales = false;
};

}  // namespace AugmentedReality::Items
