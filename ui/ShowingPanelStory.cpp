/*
 * Lets the user pick story objects while the story item waits for input. OnFrame keeps the gazed
 * object in lastClickableTarget through GazeOn and GazeOff, and picks by button or tap end in
 * ActionButtonClicked, which passes that target to the item. TouchOnBlankScreen merely stores a
 * tap; OnFrame answers it after settling the gaze, so both work on the same state. A gaze also
 * gives the character's head a target for a limited time through StartLookAt.
 */
#include "ui/ShowingPanelStory.h"

#include "ar_session/ARControllerStackLoader.h"
#include "localization/Localization.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"

namespace UI {

using AugmentedReality::Items::ARItemStoryDefault;
using AugmentedReality::Poi::StoryPoi;

// The delayed call captures this, so it must not fire after the panel is gone.
ShowingPanelStory::~ShowingPanelStory() {
    if (Tween::Manager::CurrentOrNull() != nullptr && _lookAtTween.IsActive()) _lookAtTween.Kill();
}

void ShowingPanelStory::OnFirstFrame() {
    arItemStoryDefault.Reset(Engine::FindObjectOfType<ARItemStoryDefault>());
    if (!arItemStoryDefault) {
        Engine::Log::Warning(objectName() + ": no ARItemStoryDefault in the loaded scenes", this);
    }
    _headLookAt.Reset(Engine::FindObjectOfType<CharacterHelper::HeadLookAt>());
    if (!_headLookAt) {
        Engine::Log::Warning(objectName() + ": no HeadLookAt in the loaded scenes", this);
    }
    FindCamera();
    if (RoundButton* b = actionButton.get()) {
        b->RemoveClickListeners();
        _actionConnection = b->OnClick().AddListener([this] { ActionButtonClicked(); });
    } else {
        Engine::Log::Warning(objectName() + ": no actionButton set", this);
    }
    Hide();
}

// Can be called every frame: until a camera exists each call asks the loader again, but just the
// first failure is logged.
bool ShowingPanelStory::FindCamera() {
    if (_camera && cameraTransform) return true;
    _camera.Reset(AugmentedReality::ARControllerStackLoader::GetArCamera());
    if (Engine::Camera* camera = _camera.get()) {
        cameraTransform = &camera->transform();
        return true;
    }
    if (!_warnedNoCamera) {
        _warnedNoCamera = true;
        Engine::Log::Warning(objectName() + ": no AR camera; no gaze and no tap selection", this);
    }
    return false;
}

// Null stands alike for no item, no camera and no hit, so callers treat each as looking at
// nothing.
StoryPoi* ShowingPanelStory::GazedStoryPoi() {
    ARItemStoryDefault* item = arItemStoryDefault.get();
    if (item == nullptr || !FindCamera()) return nullptr;
    const Engine::Transform* camera = cameraTransform.get();
    return item->RaycastStoryPoi(Engine::Ray(camera->Position(), camera->Forward()), RAY_DISTANCE);
}

// Taps made while the item is not waiting are dropped. A second tap before the next frame replaces
// the first.
void ShowingPanelStory::TouchOnBlankScreen(Engine::Vector3 position) {
    const ARItemStoryDefault* item = arItemStoryDefault.get();
    if (item == nullptr || !item->WaitForInput()) return;
    _touchPosition = position;
}

void ShowingPanelStory::OnFrame() {
    ARItemStoryDefault* item = arItemStoryDefault.get();
    // Once the item stops waiting, the highlight ends and a stored tap is discarded, so it cannot
    // count as a pick when waiting resumes.
    if (item == nullptr || !item->WaitForInput()) {
        if (lastClickableTarget) GazeOff();
        _touchPosition.reset();
        return;
    }
    StoryPoi* gazed = GazedStoryPoi();
    if (gazed == nullptr) {
        if (lastClickableTarget) GazeOff();
    } else if (gazed != lastClickableTarget.get()) {
        GazeOn(gazed);
    }
    if (!_touchPosition) return;
    const Engine::Vector3 tap = *_touchPosition;
    // Cleared before any of the exits below, so one tap leads to one pick at most.
    _touchPosition.reset();
    // A gazed object takes precedence: the tap picks it wherever on the screen it landed.
    if (lastClickableTarget) {
        ActionButtonClicked();
        return;
    }
    if (!FindCamera()) return;
    if (StoryPoi* tapped = item->RaycastStoryPoi(_camera->ScreenPointToRay(tap), RAY_DISTANCE)) {
        tapped->JustPunch();
        // ActionButtonClicked reads its target from this field, so the tapped object is lent to it
        // for that one call. It never went through GazeOn, and the reset below keeps later frames
        // from ending a gaze that did not begin.
        lastClickableTarget.Reset(tapped);
        ActionButtonClicked();
        lastClickableTarget.Reset();
    }
}

// The old object's highlight ends before the new one starts. With null, that is all that happens:
// title, button and head are left to GazeOff.
void ShowingPanelStory::GazeOn(StoryPoi* storyPoi) {
    if (StoryPoi* previous = lastClickableTarget.get()) {
        previous->GazeOff();
        lastClickableTarget.Reset();
    }
    if (storyPoi == nullptr) return;
    lastClickableTarget.Reset(storyPoi);
    if (Engine::Text* t = titleText.get()) t->text = Localization::GetText(storyPoi->titleTextKey);
    storyPoi->GazeOn();
    if (RoundButton* b = actionButton.get()) b->Show(0.0f);
    StartLookAt(&storyPoi->transform());
}

void ShowingPanelStory::GazeOff() {
    if (StoryPoi* target = lastClickableTarget.get()) target->GazeOff();
    lastClickableTarget.Reset();
    if (Engine::Text* t = titleText.get()) t->text.clear();
    if (RoundButton* b = actionButton.get()) b->Hide(false);
    StartLookAt(nullptr);
}

void ShowingPanelStory::StartLookAt(Engine::Transform* target) {
    // A timer left from an earlier object would clear the new target too soon, so it is killed
    // before the target changes.
    if (_lookAtTween.IsActive()) _lookAtTween.Kill();
    _lookAtTween = {};
    CharacterHelper::HeadLookAt* head = _headLookAt.get();
    if (head == nullptr) return;
    head->overwriteTarget = target;
    // Null releases the head at once, so no timer is needed.
    if (target == nullptr) return;
    _lookAtTween = Tween::Manager::Current().DelayedCall(
        LOOK_AT_SECONDS,
        [this] {
            // Fetched again through the reference, as the head may have been destroyed while the
            // timer ran.
            if (CharacterHelper::HeadLookAt* h = _headLookAt.get()) h->overwriteTarget = nullptr;
        },
        true);
}

// A click with no live target or no item does nothing.
void ShowingPanelStory::ActionButtonClicked() {
    StoryPoi* target = lastClickableTarget.get();
    ARItemStoryDefault* item = arItemStoryDefault.get();
    if (target == nullptr || item == nullptr) return;
    Engine::Log::Info("ShowingPanelStory: picked " + target->objectName(), this);
    item->StoryPoiClicked(target);
}

void ShowingPanelStory::Hide() {
    ShowingPanel::Hide();
    if (RoundButton* b = actionButton.get()) b->Hide(true);
    if (Engine::Text* t = titleText.get()) t->text.clear();
    // Ends the highlight directly instead of calling the panel's GazeOff, so a running look-at
    // timer is left to release the head.
    if (StoryPoi* target = lastClickableTarget.get()) target->GazeOff();
    lastClickableTarget.Reset();
    _touchPosition.reset();
}

// Changes just the active state of the objects, so the gazed target and the title string survive a
// capture.
void ShowingPanelStory::SetControlsActive(bool active) {
    if (RoundButton* b = actionButton.get()) b->sceneObject()->SetActive(active);
    if (Engine::Text* t = titleText.get()) t->sceneObject()->SetActive(active);
    if (Engine::Text* t = subtitleText.get()) t->sceneObject()->SetActive(active);
}

void ShowingPanelStory::PreCaptureScreenshot() {
    SetControlsActive(false);
    ShowingPanel::PreCaptureScreenshot();
}

void ShowingPanelStory::PostCaptureScreenshot() {
    SetControlsActive(true);
    ShowingPanel::PostCaptureScreenshot();
}

}  // namespace UI
