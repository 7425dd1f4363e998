/*
 * Drives an AR scene as a state machine: check AR support, scan for a plane, place the item, show
 * it, and open a panorama from it. OnCreate finds the panels and the item and builds the machine;
 * OnFirstFrame finds the session controller, connects the panel buttons and requests the first
 * state. From then on OnFrame polls the controller and button clicks request changes, while the
 * enter and exit callbacks switch panels, planes and item. The last plane hit is shared state: the
 * placing states refresh it and the showing state anchors the item to it.
 */
#include "ar_flow/ArDirector.h"

#include <string>

#include "ar_items/ARItem.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "framework/EmptyTransition.h"
#include "platform/ar/ArTypes.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneData.h"
#include "platform/ui/EventSystem.h"
#include "shell/MainController.h"
#include "ui/PanoramaPanel.h"
#include "ui/PlacingPanel.h"
#include "ui/ScanningPanel.h"
#include "ui/ShowingPanel.h"

using AugmentedReality::ARSystemState;

namespace {

// A missing object is reported here once and gives an empty reference. Later code tests the
// reference before each use, so the flow goes on without that panel or item.
template <class T>
Engine::Ref<T> FindRequired(const char* what, const ArDirector* director) {
    T* found = Engine::FindObjectOfType<T>();
    if (found == nullptr) {
        Engine::Log::Error(std::string("ArDirector: the scene has no ") + what +
                               "; the steps that need it are skipped",
                           director);
    }
    return Engine::Ref<T>(found);
}

}  // namespace

ArDirector::ArDirector() = default;
ArDirector::~ArDirector() = default;

// Gives kNoState while the machine is not built or has not entered a state yet.
int ArDirector::CurrentStateId() const {
    const GenericState* state = _stateMachine ? _stateMachine->CurrentState() : nullptr;
    return state ? state->Id() : kNoState;
}

// Guards the click handlers, so that a click counts only in its own state and not during a
// transition. Unlike CurrentStateId it needs the machine to exist, which holds once OnCreate has
// run.
bool ArDirector::IsIdleIn(int stateId) const {
    return !_stateMachine->IsInTransition() && CurrentStateId() == stateId;
}

// Looked up anew on each call, and null when the scene has no item.
Engine::Transform* ArDirector::ItemTransform() const {
    AugmentedReality::Items::ARItem* item = _arItem.get();
    return item ? &item->transform() : nullptr;
}

void ArDirector::OnCreate() {
    _scanningPanel = FindRequired<UI::ScanningPanel>("scanning panel", this);
    _placingPanel = FindRequired<UI::PlacingPanel>("placing panel", this);
    _showingPanel = FindRequired<UI::ShowingPanel>("showing panel", this);
    _panoramaPanel = FindRequired<UI::PanoramaPanel>("panorama panel", this);
    _arItem = FindRequired<AugmentedReality::Items::ARItem>("AR item", this);
    // Only builds the machine; no state is requested before OnFirstFrame has a session controller.
    BuildStateMachine();
}

void ArDirector::BuildStateMachine() {
    // The ended callback only logs, so that a run's log shows the flow.
    _stateMachine = std::make_unique<GenericStateMachine>(
        [this](GenericState& s) { OnStateMachineInit(s); }, nullptr,
        [this](GenericState& from, GenericState& to) {
            Engine::Log::Info("ArDirector: " + from.Name() + " -> " + to.Name(), this);
        });
    auto unsupported = _stateMachine->AddState(STATE_UNSUPPORTED, "STATE_UNSUPPORTED");
    auto checking =
        _stateMachine->AddState(STATE_CHECKING_AVAILABILITY, "STATE_CHECKING_AVAILABILITY");
    auto scanning = _stateMachine->AddState(STATE_SCANNING, "STATE_SCANNING");
    auto placing = _stateMachine->AddState(STATE_PLACING, "STATE_PLACING");
    auto possible = _stateMachine->AddState(STATE_PLACING_POSSIBLE, "STATE_PLACING_POSSIBLE");
    auto showing = _stateMachine->AddState(STATE_SHOWING, "STATE_SHOWING");
    auto panorama = _stateMachine->AddState(STATE_PANORAMA, "STATE_PANORAMA");

    // One transition object serves all nine edges. Checking leads to unsupported or scanning,
    // scanning to placing, and placing and placing-possible lead to each other. Placing-possible
    // also leads to showing, which goes back to placing or to the panorama and returns from there.
    // Unsupported has no way out, so the user can only close the scene.
    auto transition = std::make_shared<EmptyTransition>();
    checking->AddTransition(unsupported, transition);
    checking->AddTransition(scanning, transition);
    scanning->AddTransition(placing, transition);
    placing->AddTransition(possible, transition);
    possible->AddTransition(placing, transition);
    possible->AddTransition(showing, transition);
    showing->AddTransition(placing, transition);
    showing->AddTransition(panorama, transition);
    panorama->AddTransition(showing, transition);

    // The callbacks capture this, which holds because the director owns the machine. Unsupported
    // and checking need none, as they change nothing in the scene.
    scanning->OnEnterAction = [this](GenericState& s) { OnScanningEnter(s); };
    scanning->OnExitAction = [this](GenericState& s) { OnScanningExit(s); };
    placing->OnEnterAction = [this](GenericState& s) { OnPlacingEnter(s); };
    placing->OnExitAction = [this](GenericState& s) { OnPlacingExit(s); };
    possible->OnEnterAction = [this](GenericState& s) { OnPlacingPossibleEnter(s); };
    possible->OnExitAction = [this](GenericState& s) { OnPlacingPossibleExit(s); };
    showing->OnEnterAction = [this](GenericState& s) { OnShowingEnter(s); };
    showing->OnExitAction = [this](GenericState& s) { OnShowingExit(s); };
    panorama->OnEnterAction = [this](GenericState& s) { OnPanoramaEnter(s); };
    panorama->OnExitAction = [this](GenericState& s) { OnPanoramaExit(s); };
}

void ArDirector::OnFirstFrame() {
    // The device controller wins when the scene has both. The plain pointer is used for the calls,
    // while the component reference lets OnFrame notice that the controller has been destroyed.
    if (auto* device = Engine::FindObjectOfType<AugmentedReality::ARDeviceSessionController>()) {
        _arSessionController = device;
        _arSessionComponent.Reset(device);
    } else if (auto* editor =
                   Engine::FindObjectOfType<AugmentedReality::ARDebugSessionController>()) {
        _arSessionController = editor;
        _arSessionComponent.Reset(editor);
    } else {
        Engine::Log::Error(
            "ArDirector: the scene has no AR session controller; the flow does not start", this);
    }

    _clipPlaneOptimizer.Reset(Engine::FindObjectOfType<CameraHelper::ClipPlaneOptimizer>());
    if (CameraHelper::ClipPlaneOptimizer* optimizer = _clipPlaneOptimizer.get()) {
        // Stays off until the item is shown: OnShowingEnter turns it on and OnShowingExit turns it
        // off again.
        optimizer->SetEnabled(false);
    }

    auto subscribe = [this](Engine::EventSink<> event, void (ArDirector::*handler)()) {
        _connections.push_back(event.AddListener([this, handler] { (this->*handler)(); }));
    };
    if (UI::ScanningPanel* p = _scanningPanel.get()) {
        subscribe(p->OnCloseClick(), &ArDirector::OnCloseClicked);
    }
    if (UI::PlacingPanel* p = _placingPanel.get()) {
        subscribe(p->OnPlaceClick(), &ArDirector::OnPlaceClicked);
        subscribe(p->OnScaleClick(), &ArDirector::OnScaleClicked);
        subscribe(p->OnCloseClick(), &ArDirector::OnCloseClicked);
    }
    if (UI::ShowingPanel* p = _showingPanel.get()) {
        subscribe(p->OnResetClick(), &ArDirector::OnResetClicked);
        // Connected apart from the others because this event carries the chosen point, while
        // subscribe takes only handlers without arguments.
        _connections.push_back(p->OnPanoramaRequested().AddListener(
            [this](AugmentedReality::Poi::InteractionPoint* const& point) {
                OnPanoramaRequested(point);
            }));
        subscribe(p->OnCloseClick(), &ArDirector::OnCloseClicked);
    }
    if (UI::PanoramaPanel* p = _panoramaPanel.get()) {
        // Here close leads back to the shown item; on the other panels it shuts the AR scene down.
        subscribe(p->OnCloseClick(), &ArDirector::OnPanoramaBackClicked);
    }

    // Comes last, so that the listeners are in place before the first state. Without a controller
    // the machine stays without a state: IsIdleIn is then false for every state and only closing
    // still works.
    if (_arSessionController != nullptr)
        _stateMachine->RequestStateChange(STATE_CHECKING_AVAILABILITY);
}

void ArDirector::OnFrame() {
    // Handled before the controller check, so the back key works even when the flow never started.
    // It leaves a settled panorama; at any other time it closes the AR scene.
    if (Engine::Input::GetBackKeyDown()) {
        if (!TryToExitPanorama()) OnCloseClicked();
    }
    // The controller went with its stack: nothing more to poll.
    if (_arSessionController == nullptr || !_arSessionComponent) return;
    // Polling waits for a settled state, so a running transition gets no further requests from
    // here.
    if (_stateMachine->IsInTransition() || _stateMachine->CurrentState() == nullptr) return;
    // The state is read once for the whole step. If UpdateScanning, for example, has just started
    // a transition, ProcessTouchInput sees that and drops the tap.
    switch (CurrentStateId()) {
        case STATE_CHECKING_AVAILABILITY:
            UpdateCheckAvailability();
            break;
        case STATE_SCANNING:
            UpdateScanning();
            ProcessTouchInput(_scanningPanel.get());
            break;
        case STATE_PLACING:
            UpdatePlacing();
            ProcessTouchInput(_placingPanel.get());
            break;
        case STATE_PLACING_POSSIBLE:
            UpdatePlacingPossible();
            ProcessTouchInput(_placingPanel.get());
            break;
        case STATE_SHOWING:
            ProcessTouchInput(_showingPanel.get());
            break;
        // Unsupported and panorama have nothing to poll, and taps there are not passed on to a
        // panel.
        default:
            break;
    }
}

void ArDirector::UpdateCheckAvailability() {
    const ARSystemState state = _arSessionController->GetARSystemState();
    Engine::Log::Info(
        "ArDirector.UpdateCheckAvailability: " + std::string(Engine::AR::SystemStateName(state)),
        this);
    switch (state) {
        case ARSystemState::Unsupported:
            _stateMachine->RequestStateChange(STATE_UNSUPPORTED);
            break;
        // A session may already be starting or tracking when it is first polled, so these values
        // count as ready too.
        case ARSystemState::Ready:
        case ARSystemState::SessionInitializing:
        case ARSystemState::SessionTracking:
            _stateMachine->RequestStateChange(STATE_SCANNING);
            break;
        // Any other value keeps the checking state, and the next frame asks again.
        default:
            break;
    }
}

void ArDirector::UpdateScanning() {
    if (_arSessionController->HasDetectedPlaneInsight()) {
        _stateMachine->RequestStateChange(STATE_PLACING);
    }
}

void ArDirector::UpdatePlacing() {
    // The hit is kept in the member because UpdatePlacingPossible goes on refreshing it and
    // OnShowingEnter anchors the item to it.
    if (_arSessionController->TryGetArPlaneHit(_lastArPlaneHit)) {
        _stateMachine->RequestStateChange(STATE_PLACING_POSSIBLE);
    }
}

void ArDirector::UpdatePlacingPossible() {
    // Asked again every frame, since the camera may have turned away from the plane. Losing the
    // hit goes back to placing and leaves the item where it was; otherwise the item follows the
    // new hit.
    if (!_arSessionController->TryGetArPlaneHit(_lastArPlaneHit)) {
        _stateMachine->RequestStateChange(STATE_PLACING);
        return;
    }
    if (Engine::Transform* item = ItemTransform()) {
        _arSessionController->MoveTransformToPose(*item, _lastArPlaneHit, true);
    }
}

// Passes a press on empty screen to the panel of the current state. It counts when the button or
// finger goes down, not on release, and presses over UI elements are left to the UI.
void ArDirector::ProcessTouchInput(UI::GenericPanel* actualPanel) {
    if (_stateMachine->IsInTransition()) return;
    const Engine::InputState& input = Engine::Runtime::Current().input();
    const Engine::EventSystem* events = Engine::EventSystem::Current();
    bool tapped = false;
    Engine::Vector3 position(0.0f);
    // Without an event system no UI can claim the press, so it counts. An editor click over a
    // button fails this test and falls through to the touch branch, where a touch count of 0 means
    // no tap.
    if (Engine::Application::IsEditor() && input.GetMouseButtonDown(0) &&
        !(events && events->IsPointerOverGameObject())) {
        tapped = true;
        position = input.MousePosition();
    } else if (input.TouchCount() == 1) {
        // Exactly one finger: with two on the screen the count is 2 and nothing is reported. The
        // UI test uses this finger's own id.
        const Engine::Touch& touch = input.GetTouch(0);
        if (touch.phase == Engine::TouchPhase::Began &&
            !(events && events->IsPointerOverGameObject(touch.fingerId))) {
            tapped = true;
            position = Engine::Vector3(touch.position.x, touch.position.y, 0.0f);
        }
    }
    if (tapped && actualPanel != nullptr) actualPanel->TouchOnBlankScreen(position);
}

// The result tells OnFrame whether the back key has been used up; on false it closes the scene
// instead.
bool ArDirector::TryToExitPanorama() {
    if (!IsIdleIn(STATE_PANORAMA)) return false;
    _stateMachine->RequestStateChange(STATE_SHOWING);
    return true;
}

// ---- listeners ----------------------------------------------------------------------

void ArDirector::OnCloseClicked() {
    // Looked up on each click; without a MainController the click has no effect. No state change
    // is requested here.
    if (MainController* shell = Engine::FindObjectOfType<MainController>()) {
        shell->ShutdownArScene();
    }
}

void ArDirector::OnPlaceClicked() {
    // In plain placing there is no current hit to put the item on, so the click is ignored.
    if (IsIdleIn(STATE_PLACING_POSSIBLE)) _stateMachine->RequestStateChange(STATE_SHOWING);
}

void ArDirector::OnScaleClicked() {
    if (!IsIdleIn(STATE_PLACING_POSSIBLE)) return;
    if (AugmentedReality::Items::ARItem* item = _arItem.get()) item->NextScale();
}

void ArDirector::OnResetClicked() {
    if (IsIdleIn(STATE_SHOWING)) _stateMachine->RequestStateChange(STATE_PLACING);
}

void ArDirector::OnPanoramaRequested(AugmentedReality::Poi::InteractionPoint* interactionPoint) {
    if (!IsIdleIn(STATE_SHOWING)) return;
    if (UI::PanoramaPanel* panel = _panoramaPanel.get()) {
        // The point has to be set before the state change, because OnPanoramaEnter only shows the
        // panel. Without a panel the state still changes, and the back key leads out of it.
        panel->CurrentInteractionPoint(interactionPoint);
    }
    _stateMachine->RequestStateChange(STATE_PANORAMA);
}

void ArDirector::OnPanoramaBackClicked() {
    if (IsIdleIn(STATE_PANORAMA)) TryToExitPanorama();
}

// ---- state callbacks ----------------------------------------------------------------

void ArDirector::OnStateMachineInit(GenericState& obj) {
    Engine::Log::Info("ArDirector: " + obj.Name(), this);
    // The controller needs no check here, as OnFirstFrame requests the first state only when it
    // has one. Planes stay hidden until OnPlacingEnter shows them.
    _arSessionController->HidePlanes();
    _arSessionController->HidePointCloud();
}

void ArDirector::OnScanningEnter(GenericState& /*fromState*/) {
    if (UI::ScanningPanel* panel = _scanningPanel.get()) {
        panel->Show();
        panel->StartSessionCheck(_arSessionController);
    }
}

void ArDirector::OnScanningExit(GenericState& /*toState*/) {
    if (UI::ScanningPanel* panel = _scanningPanel.get()) panel->Hide();
}

void ArDirector::OnPlacingEnter(GenericState& fromState) {
    // When a hit is lost, planes and panel are still up and OnPlacingPossibleExit has already
    // taken back the indicator and buttons. Only arrivals from scanning or showing need the full
    // setup.
    if (fromState.Id() == STATE_PLACING_POSSIBLE) return;
    _arSessionController->ShowPlanes();
    if (UI::PlacingPanel* panel = _placingPanel.get()) panel->Show();
    // After a reset the full item is still visible from the showing state, so it is put back and
    // hidden before a new place is chosen.
    if (fromState.Id() == STATE_SHOWING) {
        if (AugmentedReality::Items::ARItem* item = _arItem.get()) item->InitAndHide();
    }
}

// Nothing to undo: the only way out is to placing-possible, which keeps using the planes and the
// panel.
void ArDirector::OnPlacingExit(GenericState& /*toState*/) {}

void ArDirector::OnPlacingPossibleEnter(GenericState& /*fromState*/) {
    if (AugmentedReality::Items::ARItem* item = _arItem.get()) item->ShowIndicator();
    if (UI::PlacingPanel* panel = _placingPanel.get()) panel->ShowButtons();
}

// Going on to showing hides the whole panel and leaves the item to OnShowingEnter. Going back to
// placing removes only what OnPlacingPossibleEnter added, so the panel itself stays.
void ArDirector::OnPlacingPossibleExit(GenericState& toState) {
    if (toState.Id() == STATE_SHOWING) {
        if (UI::PlacingPanel* panel = _placingPanel.get()) panel->Hide();
    } else if (toState.Id() == STATE_PLACING) {
        if (AugmentedReality::Items::ARItem* item = _arItem.get()) item->HideIndicator();
        if (UI::PlacingPanel* panel = _placingPanel.get()) panel->HideButtons(false);
    }
}

// Entered from placing-possible and again on return from the panorama. The second time the stored
// hit is reused without turning it, so the item keeps the direction it was placed in, and a new
// attachment replaces the one OnShowingExit removed.
void ArDirector::OnShowingEnter(GenericState& fromState) {
    _arSessionController->HidePlanes();
    if (UI::ShowingPanel* panel = _showingPanel.get()) panel->Show();
    if (CameraHelper::ClipPlaneOptimizer* optimizer = _clipPlaneOptimizer.get()) {
        optimizer->SetEnabled(true);
    }
    Engine::Transform* item = ItemTransform();
    if (item != nullptr && _lastArPlaneHit) {
        // A tap in the frame of the first hit places before the item has followed the
        // hit: the hit faces the camera here, as the preview's poses do.
        if (fromState.Id() == STATE_PLACING_POSSIBLE) _lastArPlaneHit->AlignHitRotationWithCamera();
        _arSessionController->AttachToReferencePoint(_lastArPlaneHit, *item);
    }
    // Comes after the attachment, so the full item appears at its final pose. Without a hit it is
    // shown where it stands.
    if (AugmentedReality::Items::ARItem* arItem = _arItem.get()) arItem->ShowFullObject();
}

// Runs for a reset as well as for the panorama, so the item is detached in both cases. It is not
// hidden here; OnPlacingEnter does that after a reset.
void ArDirector::OnShowingExit(GenericState& /*toState*/) {
    _arSessionController->DetachFromReferencePoint();
    if (CameraHelper::ClipPlaneOptimizer* optimizer = _clipPlaneOptimizer.get()) {
        optimizer->SetEnabled(false);
    }
    if (UI::ShowingPanel* panel = _showingPanel.get()) panel->Hide();
}

void ArDirector::OnPanoramaEnter(GenericState& /*fromState*/) {
    if (UI::PanoramaPanel* panel = _panoramaPanel.get()) panel->Show();
}

void ArDirector::OnPanoramaExit(GenericState& /*toState*/) {
    if (UI::PanoramaPanel* panel = _panoramaPanel.get()) panel->Hide();
}

void RegisterArFlowTypes(Engine::TypeRegistry& registry) {
    // The check makes a second call harmless when the type is already in the registry.
    if (!registry.Find(typeid(ArDirector))) registry.Register<ArDirector>("ArDirector");
}
