/*
 * Keeps five round buttons in step with the mode and aim of an ARItemBuilder, and passes clicks
 * and blank-screen taps on to it. OnFirstFrame() finds the item, connects the buttons and hides
 * the panel. UpdateMode() sets the buttons that depend on the mode alone, while OnFrame() handles
 * the place or delete button. _actionButtonIsShown holds the last state sent to that button, so
 * code that hides it by another route must reset the flag.
 */
#include "ui/ShowingPanelBuilder.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"

namespace UI {

using AugmentedReality::Items::ARItemBuilder;

// The field name serves only the warning. The connection goes into the caller's slot, one per
// button.
void ShowingPanelBuilder::Subscribe(RoundButton* button, const char* field,
                                    void (ShowingPanelBuilder::*handler)(),
                                    Engine::Connection& connection) {
    if (button == nullptr) {
        Engine::Log::Warning(objectName() + ": no " + std::string(field) + " set", this);
        return;
    }
    // Drops listeners already on the button, so a click runs only the handler added next.
    button->RemoveClickListeners();
    connection = button->OnClick().AddListener([this, handler] { (this->*handler)(); });
}

void ShowingPanelBuilder::OnFirstFrame() {
    _arItemBuilder.Reset(Engine::FindObjectOfType<ARItemBuilder>());
    if (!_arItemBuilder) {
        Engine::Log::Warning(objectName() + ": no ARItemBuilder in the loaded scenes", this);
    }
    Subscribe(placeButton.get(), "placeButton", &ShowingPanelBuilder::PlaceButtonClicked,
              _connections[0]);
    Subscribe(deleteButton.get(), "deleteButton", &ShowingPanelBuilder::DeleteButtonClicked,
              _connections[1]);
    // Both mode buttons share one handler because it toggles the mode; only one of them is shown
    // at a time.
    Subscribe(modePaintButton.get(), "modePaintButton", &ShowingPanelBuilder::ModeButtonClicked,
              _connections[2]);
    Subscribe(modeDeleteButton.get(), "modeDeleteButton", &ShowingPanelBuilder::ModeButtonClicked,
              _connections[3]);
    Subscribe(brickSelectionButton.get(), "brickSelectionButton",
              &ShowingPanelBuilder::BrickSelectionButtonClicked, _connections[4]);
    Hide();
}

// A missing item counts as place mode, so Show() still brings up the mode-delete and brick
// selection buttons.
bool ShowingPanelBuilder::InPlaceMode() const {
    const ARItemBuilder* item = _arItemBuilder.get();
    return item == nullptr || item->IsInPlaceMode();
}

void ShowingPanelBuilder::ShowButton(RoundButton* button) {
    if (button != nullptr) button->Show(0.0f);
}

void ShowingPanelBuilder::HideButton(RoundButton* button, bool immediate) {
    if (button != nullptr) button->Hide(immediate);
}

void ShowingPanelBuilder::Show() {
    ShowingPanel::Show();
    UpdateMode(true);
}

void ShowingPanelBuilder::Hide() {
    ShowingPanel::Hide();
    HideButton(modePaintButton.get(), true);
    HideButton(deleteButton.get(), true);
    HideButton(modeDeleteButton.get(), true);
    HideButton(brickSelectionButton.get(), true);
    HideButton(placeButton.get(), true);
    // Both action buttons are now hidden. The reset lets OnFrame() show the right one again after
    // the next Show().
    _actionButtonIsShown = false;
}

// The position is not used; the item acts on its own aim.
void ShowingPanelBuilder::TouchOnBlankScreen(Engine::Vector3 /*position*/) {
    if (InPlaceMode()) {
        PlaceButtonClicked();
    } else {
        DeleteButtonClicked();
    }
}

void ShowingPanelBuilder::PlaceButtonClicked() {
    if (ARItemBuilder* item = _arItemBuilder.get()) item->PlaceBrick();
}

void ShowingPanelBuilder::DeleteButtonClicked() {
    if (ARItemBuilder* item = _arItemBuilder.get()) item->DeleteBrick();
}

void ShowingPanelBuilder::BrickSelectionButtonClicked() {
    ARItemBuilder* item = _arItemBuilder.get();
    if (item != nullptr && item->IsInPlaceMode()) item->NextBrick();
}

void ShowingPanelBuilder::ModeButtonClicked() {
    ARItemBuilder* item = _arItemBuilder.get();
    if (item == nullptr) return;
    item->SwitchMode();
    // Suppose delete is shown and placing is possible right after the switch. With the flag still
    // true, OnFrame() would see no change and the place button would stay hidden.
    _actionButtonIsShown = false;
    UpdateMode(false);
}

// Reads the mode, so it must run after SwitchMode(). It hides the old mode's action button but
// leaves the new one's to OnFrame().
void ShowingPanelBuilder::UpdateMode(bool immediate) {
    if (InPlaceMode()) {
        HideButton(modePaintButton.get(), immediate);
        HideButton(deleteButton.get(), immediate);
        ShowButton(modeDeleteButton.get());
        ShowButton(brickSelectionButton.get());
    } else {
        HideButton(brickSelectionButton.get(), immediate);
        HideButton(modeDeleteButton.get(), immediate);
        HideButton(placeButton.get(), immediate);
        ShowButton(modePaintButton.get());
    }
}

void ShowingPanelBuilder::OnFrame() {
    const ARItemBuilder* item = _arItemBuilder.get();
    if (item == nullptr) return;
    const bool placeMode = item->IsInPlaceMode();
    const bool wanted = placeMode ? item->CanPlaceObject() : item->CanDeleteObject();
    // Skips frames without a change, so Show and Hide are not called on the button again and
    // again.
    if (wanted == _actionButtonIsShown) return;
    RoundButton* action = placeMode ? placeButton.get() : deleteButton.get();
    if (wanted) {
        ShowButton(action);
    } else {
        HideButton(action, false);
    }
    _actionButtonIsShown = wanted;
}

// Separate from the base class's private method of the same name, which is not virtual: the base
// hooks still reach only their own three buttons. Switching the scene objects leaves
// _actionButtonIsShown untouched.
void ShowingPanelBuilder::SetControlsActive(bool active) {
    for (RoundButton* b : {placeButton.get(), deleteButton.get(), modePaintButton.get(),
                           modeDeleteButton.get(), brickSelectionButton.get()}) {
        if (b != nullptr) b->sceneObject()->SetActive(active);
    }
    if (ARItemBuilder* item = _arItemBuilder.get()) {
        if (Engine::SceneObject* plate = item->BasePlate()) plate->SetActive(active);
    }
}

void ShowingPanelBuilder::PreCaptureScreenshot() {
    SetControlsActive(false);
    // The base call is needed for the reset, photo and close buttons.
    ShowingPanel::PreCaptureScreenshot();
}

void ShowingPanelBuilder::PostCaptureScreenshot() {
    SetControlsActive(true);
    ShowingPanel::PostCaptureScreenshot();
}

}  // namespace UI
