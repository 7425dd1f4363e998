/*
 * Turns a ray from the AR camera into one selected point and keeps its highlight, title and action
 * button in step. OnFrame casts along the view direction and passes the result to PoiGazedOn or
 * PoiGazedOff, which begin and end a selection. Button clicks and blank-screen taps both open a
 * point through PoiActionClicked, which acts on whatever is selected at that moment. _capturing
 * shuts out gaze and taps from PreCaptureScreenshot until PostCaptureScreenshot, so the two calls
 * have to come as a pair.
 */
#include "ui/ShowingPanelInteractionPoint.h"

#include "ar_session/ARControllerStackLoader.h"
#include "localization/Localization.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UiTweens.h"

namespace UI {

using AugmentedReality::Items::ARItemPoiDefault;
using AugmentedReality::Poi::InteractionPoint;

// A title fade may still be running on the text when the panel goes, so it is stopped here.
// CurrentOrNull covers a teardown in which no tween manager is left.
ShowingPanelInteractionPoint::~ShowingPanelInteractionPoint() {
    if (Tween::Manager* tweens = Tween::Manager::CurrentOrNull()) {
        if (Engine::Text* t = info.get()) tweens->Kill(t);
    }
}

void ShowingPanelInteractionPoint::OnFirstFrame() {
    _arItemInteractionPoints.Reset(Engine::FindObjectOfType<ARItemPoiDefault>());
    if (!_arItemInteractionPoints) {
        Engine::Log::Warning(objectName() + ": no ARItemPoiDefault in the loaded scenes", this);
    }
    FindCamera();
    if (RoundButton* b = actionButton.get()) {
        // Listeners already on the button are dropped first, so that a click reaches just the one
        // added below.
        b->RemoveClickListeners();
        _actionConnection = b->OnClick().AddListener([this] { PoiActionClicked(); });
    } else {
        Engine::Log::Warning(objectName() + ": no actionButton set", this);
    }
    if (RoundButton* b = arrowHideShowButton.get()) {
        b->RemoveClickListeners();
        _arrowConnection = b->OnClick().AddListener([this] { ArrowHideShowClicked(); });
    } else {
        Engine::Log::Warning(objectName() + ": no arrowHideShowButton set", this);
    }
    if (Engine::Text* t = info.get()) {
        t->text.clear();
        // FadeInfo changes nothing but alpha, so the white set here stays and the first title
        // fades in from invisible.
        t->color = Engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    } else {
        Engine::Log::Warning(objectName() + ": no info text set", this);
    }
    Hide();
}

// While there is no camera each call asks the loader again, so one that appears later is picked
// up. OnFrame may call this every frame, hence the flag that limits the warning to one.
bool ShowingPanelInteractionPoint::FindCamera() {
    if (_camera && _cameraTransform) return true;
    _camera.Reset(AugmentedReality::ARControllerStackLoader::GetArCamera());
    if (Engine::Camera* camera = _camera.get()) {
        _cameraTransform = &camera->transform();
        return true;
    }
    if (!_warnedNoCamera) {
        _warnedNoCamera = true;
        Engine::Log::Warning(objectName() + ": no AR camera; no gaze and no tap selection", this);
    }
    return false;
}

// The action button is left out here because it depends on a selection; PoiGazedOn brings it in.
void ShowingPanelInteractionPoint::Show() {
    ShowingPanel::Show();
    if (RoundButton* b = arrowHideShowButton.get()) b->Show(0.0f);
    UpdateArrowIcon();
}

// The first point stands for all of them: if it is enabled the icon offers hiding, otherwise
// showing. Without an icon, an item or points the sprite stays as it is.
void ShowingPanelInteractionPoint::UpdateArrowIcon() {
    Engine::Image* icon = arrowIcon.get();
    ARItemPoiDefault* item = _arItemInteractionPoints.get();
    if (icon == nullptr || item == nullptr || item->pois.empty()) return;
    const AugmentedReality::Poi::BasePoi* first = item->pois.front().get();
    const char* wanted = first != nullptr && first->enabled() ? kHidePointsIcon : kShowPointsIcon;
    if (icon->sprite != wanted) icon->sprite = wanted;
}

// The cast turns a hit on another kind of point into null, so callers treat it just like a ray
// that hits nothing.
InteractionPoint* ShowingPanelInteractionPoint::Raycast(const Engine::Ray& ray) {
    ARItemPoiDefault* item = _arItemInteractionPoints.get();
    if (item == nullptr) return nullptr;
    return dynamic_cast<InteractionPoint*>(item->RaycastPoi(ray, RAY_DISTANCE));
}

void ShowingPanelInteractionPoint::OnFrame() {
    // The item shows its points after the panel comes in, and may hide them by itself.
    UpdateArrowIcon();
    // The arrow icon is refreshed before this exit, so it keeps following the points during a
    // capture or without a camera.
    if (_capturing || !_arItemInteractionPoints || !FindCamera()) return;
    const Engine::Transform* camera = _cameraTransform.get();
    InteractionPoint* gazed = Raycast(Engine::Ray(camera->Position(), camera->Forward()));
    if (gazed != nullptr) {
        PoiGazedOn(gazed);
    } else {
        PoiGazedOff();
    }
}

// The running fade is killed first, or two tweens would write the same alpha: a gaze lost 0.1 s
// into the 0.25 s fade-in would have the fade-out competing with it.
void ShowingPanelInteractionPoint::FadeInfo(float alpha) {
    Engine::Text* t = info.get();
    if (t == nullptr) return;
    Tween::Manager::Current().Kill(t);
    Tween::Fade(*t, alpha, INFO_FADE_DURATION).SetEase(Tween::Ease::InCubic);
}

// Called every frame while the gaze rests on a point, so the same point returns early and the
// highlight and fade start once per selection. Moving straight from one point to another ends the
// old highlight here, without passing through PoiGazedOff.
void ShowingPanelInteractionPoint::PoiGazedOn(InteractionPoint* interactionPoint) {
    if (interactionPoint == nullptr) return;
    if (_hasSelection && interactionPoint == _selectedInteractionPoint.get()) return;
    if (InteractionPoint* previous = _selectedInteractionPoint.get()) previous->GazeOff();
    _selectedInteractionPoint.Reset(interactionPoint);
    _hasSelection = true;
    interactionPoint->GazeOn();
    if (Engine::Text* t = info.get())
        t->text = Localization::GetText(interactionPoint->titleTextKey);
    FadeInfo(1.0f);
    if (RoundButton* b = actionButton.get()) b->Show(0.0f);
}

// The title string is kept while its alpha runs to 0, so the words fade out instead of vanishing.
void ShowingPanelInteractionPoint::PoiGazedOff() {
    // A selected point that has been destroyed meanwhile still ends its selection here.
    if (!_hasSelection) return;
    _hasSelection = false;
    if (InteractionPoint* selected = _selectedInteractionPoint.get()) selected->GazeOff();
    _selectedInteractionPoint.Reset();
    FadeInfo(0.0f);
    if (RoundButton* b = actionButton.get()) b->Hide(false);
}

// Does nothing without a live selected point. The selection is not cleared here, and the request
// is made even when there is no item whose points could be hidden.
void ShowingPanelInteractionPoint::PoiActionClicked() {
    InteractionPoint* selected = _selectedInteractionPoint.get();
    if (selected == nullptr) return;
    if (ARItemPoiDefault* item = _arItemInteractionPoints.get()) item->HidePois(false);
    RequestPanorama(selected);
}

void ShowingPanelInteractionPoint::ArrowHideShowClicked() {
    if (ARItemPoiDefault* item = _arItemInteractionPoints.get()) item->TogglePoiVisibility();
    UpdateArrowIcon();
}

void ShowingPanelInteractionPoint::TouchOnBlankScreen(Engine::Vector3 position) {
    if (_capturing) return;
    // Read before the click handler runs, because hiding the points and requesting the panorama
    // may change the selection. Judging by the state afterwards could let one tap open a second
    // point.
    const bool wasSelected = _selectedInteractionPoint.get() != nullptr;
    PoiActionClicked();
    if (wasSelected) return;
    if (!_arItemInteractionPoints || !FindCamera()) return;
    if (InteractionPoint* tapped = Raycast(_camera->ScreenPointToRay(position))) {
        // The tapped point must be selected first, since PoiActionClicked opens nothing but the
        // current selection.
        PoiGazedOn(tapped);
        PoiActionClicked();
    }
}

void ShowingPanelInteractionPoint::PreCaptureScreenshot() {
    ShowingPanel::PreCaptureScreenshot();
    _capturing = true;
    // The selection goes with the points: nothing is left to open until the capture is over.
    if (InteractionPoint* selected = _selectedInteractionPoint.get()) selected->GazeOff();
    _selectedInteractionPoint.Reset();
    _hasSelection = false;
    if (RoundButton* b = actionButton.get()) {
        b->Hide(true);
        b->sceneObject()->SetActive(false);
    }
    if (RoundButton* b = arrowHideShowButton.get()) b->sceneObject()->SetActive(false);
    if (Engine::Text* t = info.get()) {
        // With the fade stopped and alpha at 0, the title stays invisible when its object is
        // activated again after the capture, until PoiGazedOn fades in a new one.
        Tween::Manager::Current().Kill(t);
        t->color.a = 0.0f;
        t->sceneObject()->SetActive(false);
    }
    if (ARItemPoiDefault* item = _arItemInteractionPoints.get()) item->HidePois(true);
}

// Activating the action button's object does not call Show on it; that waits for the next gazed
// point. _capturing drops last, once the points have been told to show, so selection resumes with
// the following OnFrame.
void ShowingPanelInteractionPoint::PostCaptureScreenshot() {
    ShowingPanel::PostCaptureScreenshot();
    if (RoundButton* b = actionButton.get()) b->sceneObject()->SetActive(true);
    if (RoundButton* b = arrowHideShowButton.get()) b->sceneObject()->SetActive(true);
    if (Engine::Text* t = info.get()) t->sceneObject()->SetActive(true);
    if (ARItemPoiDefault* item = _arItemInteractionPoints.get()) item->ShowPois();
    UpdateArrowIcon();
    _capturing = false;
}

}  // namespace UI
