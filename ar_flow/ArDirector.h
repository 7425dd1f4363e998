#pragma once
// The scene director every AR scene holds once: it leads the user from the AR
// availability check through scanning, placing and showing to panoramas, on a state
// machine of seven states joined by one shared instantaneous transition.
//
//   CHECKING_AVAILABILITY -> UNSUPPORTED | SCANNING
//   SCANNING -> PLACING                       (a floor plane is in sight)
//   PLACING <-> PLACING_POSSIBLE              (a plane hit at the aiming point, or lost)
//   PLACING_POSSIBLE -> SHOWING               (place button, or a tap on the empty screen)
//   SHOWING -> PLACING                        (reset button)
//   SHOWING <-> PANORAMA                      (a panorama request; its close button or back)
//
// Every frame: the back key (back to showing from a panorama, otherwise the scene closes),
// then, when the machine is idle, the current state's poll and the routing of a tap on the
// empty screen (one that hit no user-interface control) to the panel of the state the frame
// began in. Buttons act only while the machine is idle in their state. The director
// animates nothing itself: every visible change is a call into a panel, the AR item or the
// session controller.
//
// Log: "ArDirector: STATE_CHECKING_AVAILABILITY" when the flow starts, then
// "ArDirector: <from> -> <to>" for every change, and the availability poll's
// "ArDirector.UpdateCheckAvailability: <AR system state>" every frame while checking.
//
// A tap that places the item in the frame of the first plane hit aligns the hit with the
// camera before the item is anchored, so the item faces the user as the preview would.
//
// Required scene parts (the four panels, the AR item, one session controller) are looked
// up by type; a missing one is logged as an error and the steps that need it are skipped
// (without a session controller the director stays in the availability check, and the back
// key still closes the scene).
#include <memory>
#include <string>

#include "ar_session/IARPlaneHit.h"
#include "ar_session/IARSessionController.h"
#include "framework/GenericStateMachine.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace AugmentedReality::Items {
class ARItem;
}
namespace AugmentedReality::Poi {
class InteractionPoint;
}
namespace CameraHelper {
class ClipPlaneOptimizer;
}
namespace UI {
class GenericPanel;
class PanoramaPanel;
class PlacingPanel;
class ScanningPanel;
class ShowingPanel;
}  // namespace UI

class ArDirector : public Engine::Component {
public:
    static constexpr int STATE_UNSUPPORTED = -1;
    static constexpr int STATE_CHECKING_AVAILABILITY = 0;
    static constexpr int STATE_SCANNING = 2;
    static constexpr int STATE_PLACING = 3;
    static constexpr int STATE_PLACING_POSSIBLE = 4;
    static constexpr int STATE_SHOWING = 5;
    static constexpr int STATE_PANORAMA = 6;

    ArDirector();
    ~ArDirector() override;

    // Read-only views for diagnostics and tests.
    const GenericStateMachine& StateMachine() const { return *_stateMachine; }
    static constexpr int kNoState = -100;
    // The current state's id, or kNoState before the first state.
    int CurrentStateId() const;
    AugmentedReality::IARSessionController* SessionController() const {
        return _arSessionController;
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void BuildStateMachine();

    // Listeners.
    void OnCloseClicked();
    void OnPlaceClicked();
    void OnScaleClicked();
    void OnResetClicked();
    void OnPanoramaRequested(AugmentedReality::Poi::InteractionPoint* interactionPoint);
    void OnPanoramaBackClicked();

    // State callbacks.
    void OnStateMachineInit(GenericState& obj);
    void OnScanningEnter(GenericState& fromState);
    void OnScanningExit(GenericState& toState);
    void OnPlacingEnter(GenericState& fromState);
    void OnPlacingExit(GenericState& toState);
    void OnPlacingPossibleEnter(GenericState& fromState);
    void OnPlacingPossibleExit(GenericState& toState);
    void OnShowingEnter(GenericState& fromState);
    void OnShowingExit(GenericState& toState);
    void OnPanoramaEnter(GenericState& fromState);
    void OnPanoramaExit(GenericState& toState);

    void UpdateCheckAvailability();
    void UpdateScanning();
    void UpdatePlacing();
    void UpdatePlacingPossible();
    void ProcessTouchInput(UI::GenericPanel* actualPanel);
    bool TryToExitPanorama();

    // Whether the machine is idle in the state.
    bool IsIdleIn(int stateId) const;
    Engine::Transform* ItemTransform() const;

    Engine::Ref<UI::ScanningPanel> _scanningPanel;
    Engine::Ref<UI::PlacingPanel> _placingPanel;
    Engine::Ref<UI::ShowingPanel> _showingPanel;
    Engine::Ref<UI::PanoramaPanel> _panoramaPanel;
    Engine::Ref<AugmentedReality::Items::ARItem> _arItem;
    std::unique_ptr<GenericStateMachine> _stateMachine;
    AugmentedReality::IARSessionController* _arSessionController = nullptr;
    Engine::Ref<Engine::Component> _arSessionComponent;  // the controller, as a component
    std::shared_ptr<AugmentedReality::IARPlaneHit> _lastArPlaneHit;
    Engine::Ref<CameraHelper::ClipPlaneOptimizer> _clipPlaneOptimizer;
    std::vector<Engine::Connection> _connections;
};

// Registers "ArDirector".
void RegisterArFlowTypes(Engine::TypeRegistry& registry);
