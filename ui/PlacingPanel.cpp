/*
 * Hands the place and scale buttons' clicks and animations on to RoundButton, and copes with
 * either button not being set.
 */
#include "ui/PlacingPanel.h"

namespace UI {

Engine::EventSink<> PlacingPanel::RoundClick(RoundButton* button, const char* field) {
    // A missing button goes to ClickOf with its field name, so callers get a sink either way.
    return button != nullptr ? button->OnClick() : ClickOf(nullptr, field);
}

Engine::EventSink<> PlacingPanel::OnPlaceClick() {
    return RoundClick(placeButton.get(), "placeButton");
}

Engine::EventSink<> PlacingPanel::OnScaleClick() {
    return RoundClick(scaleButton.get(), "scaleButton");
}

void PlacingPanel::ShowButtons() {
    if (RoundButton* b = placeButton.get()) b->Show(0.0f);
    if (RoundButton* b = scaleButton.get()) b->Show(0.0f);
}

void PlacingPanel::HideButtons(bool immediate) {
    if (RoundButton* b = placeButton.get()) b->Hide(immediate);
    if (RoundButton* b = scaleButton.get()) b->Hide(immediate);
}

void PlacingPanel::Hide() {
    GenericPanel::Hide();
    HideButtons(true);
}

void PlacingPanel::TouchOnBlankScreen(Engine::Vector3 /*position*/) {
    RoundButton* place = placeButton.get();
    // Either the round button or its inner Button may be missing; the tap then does nothing.
    if (Engine::Button* b = place != nullptr ? place->button.get() : nullptr) b->onClick.Invoke();
}

}  // namespace UI
