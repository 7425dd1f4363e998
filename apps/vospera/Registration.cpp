/*
 * Fills the runtime's type registry by passing the same registry to one registration function
 * after another, and forwards the AR support setting to the AR layer. Neither function keeps
 * anything of its own. main calls both after it creates the runtime and before it loads the root
 * scene.
 */
#include "apps/vospera/Registration.h"

#include "ar_flow/ArDirector.h"
#include "ar_items/ArItemTypes.h"
#include "ar_items/StoryTypes.h"
#include "ar_session/ArSessionTypes.h"
#include "bridge/ArAvailabilityChecker.h"
#include "bridge/VosperaWebView.h"
#include "localization/LocalizeText.h"
#include "platform/ar/ArSystem.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTypes.h"
#include "shell/MainController.h"
#include "shell/ShellServiceTypes.h"
#include "trail/TrailTypes.h"
#include "ui/PanelTypes.h"

namespace VosperaApp {

void RegisterAllTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    Engine::RegisterPhysicsTypes(registry);
    Engine::RegisterUiTypes(registry);
    Engine::AR::RegisterArTypes(registry);
    RegisterBridgeHostTypes(registry);
    RegisterBridgeArTypes(registry);
    RegisterShellServiceTypes(registry);
    RegisterShellTypes(registry);
    RegisterLocalizationUiTypes(registry);
    RegisterArSessionTypes(registry);
    RegisterArItemTypes(registry);
    Engine::RegisterUiEventTypes(registry);
    RegisterUiPanelTypes(registry);
    // Adds ArDirector only when the registry does not hold it yet, so a repeated call changes
    // nothing.
    RegisterArFlowTypes(registry);
    Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(registry);
    // The story items with the item, timeline, lip-sync and animation types they use.
    RegisterStoryTypes(registry);
}

// main ends the run with exit code 2 when this returns false.
bool ConfigureArDevice(std::string_view device) {
    return Engine::AR::Device::Configure(device);
}

}  // namespace VosperaApp
