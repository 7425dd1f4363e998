/*
 * Keeps one preview flag and one tween sequence in step: showing plays the sequence forwards,
 * hiding plays it backwards, and InitAndHide takes both to the start. Sizes come from a list of
 * steps and reach the concrete item through UpdateScale.
 */
#include "ar_items/ARItem.h"

#include "platform/core/Log.h"

namespace AugmentedReality::Items {

ARItem::~ARItem() {
    // The sequence drives this item's parts; it must not outlive the item.
    _showHideIndicatorTween.Kill();
}

void ARItem::OnFirstFrame() {
    _showHideIndicatorTween = Tween::Manager::Current().CreateSequence();
    InitAndHide();
}

void ARItem::InitAndHide() {
    _isIndicator = true;
    _showHideIndicatorTween.Pause();
    _showHideIndicatorTween.Rewind(true);
    UpdateScale(CurrentScale());
}

void ARItem::ShowIndicator() {
    if (!_isIndicator) return;
    Tween::Handle& t = _showHideIndicatorTween;
    // Repeated calls, such as one per frame, must not start the growth over, so a running or
    // finished forward play is left alone.
    if (t.IsPlaying() && !t.IsBackwards()) return;
    if (t.IsComplete()) return;
    t.Restart(true);
}

void ARItem::HideIndicator() {
    Tween::Handle& t = _showHideIndicatorTween;
    if (t.IsBackwards()) return;
    t.PlayBackwards();
}

void ARItem::ShowFullObject() {
    _isIndicator = false;
}

void ARItem::NextScale() {
    if (scales.empty()) {
        UpdateScale(CurrentScale());
        return;
    }
    // With two steps the index runs 0, 1, 0.
    _scaleIndex = (_scaleIndex + 1) % static_cast<int>(scales.size());
    UpdateScale(scales[static_cast<std::size_t>(_scaleIndex)]);
}

float ARItem::CurrentScale() const {
    if (scales.empty()) {
        if (!_warnedEmptyScales) {
            _warnedEmptyScales = true;
            Engine::Log::Warning("ARItem: no scale steps are set; the item keeps scale 1", this);
        }
        return 1.0f;
    }
    // The list is public and may shrink after the index has advanced: index 1 with one step left
    // gives that last step.
    if (_scaleIndex >= static_cast<int>(scales.size())) return scales.back();
    return scales[static_cast<std::size_t>(_scaleIndex)];
}

}  // namespace AugmentedReality::Items
