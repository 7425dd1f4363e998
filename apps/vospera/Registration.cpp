#include "apps/vospera/Registration.h"

#include "bridge/ArAvailabilityChecker.h"
#include "bridge/VosperaWebView.h"
#include "platform/ar/ArSystem.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiTypes.h"
#include "shell/MainController.h"
#include "shell/ShellServiceTypes.h"
#if VOSPERA_HAVE_RENDER
#include "platform/render/Renderer.h"
#endif
#if VOSPERA_HAVE_PHYSICS
#include "platform/physics/Collider.h"
#endif
#if VOSPERA_HAVE_LOCALIZATION_UI
#include "localization/LocalizeText.h"
#endif
#if VOSPERA_HAVE_AR_SESSION
#include "ar_session/ArSessionTypes.h"
#endif
#if VOSPERA_HAVE_AR_ITEMS
#include "ar_items/ArItemTypes.h"
#endif
#if VOSPERA_HAVE_UI_PANELS
#include "platform/ui/EventSystem.h"
#include "ui/PanelTypes.h"
#endif
#if VOSPERA_HAVE_AR_FLOW
#include "ar_flow/ArDirector.h"
#endif
#if VOSPERA_HAVE_TRAIL
#include "trail/TrailTypes.h"
#endif
#if VOSPERA_HAVE_AR_ITEMS_STORY
#include "ar_items/StoryTypes.h"
#endif

namespace VosperaApp {

void RegisterAllTypes(Engine::TypeRegistry& registry) {
#if VOSPERA_HAVE_RENDER
    Engine::RegisterRenderTypes(registry);
#endif
    // The camera is the engine's own type; without the render library nothing registers it.
    if (registry.Find(typeid(Engine::Camera)) == nullptr)
        registry.Register<Engine::Camera>("Camera");
#if VOSPERA_HAVE_PHYSICS
    Engine::RegisterPhysicsTypes(registry);
#endif
    Engine::RegisterUiTypes(registry);
    Engine::AR::RegisterArTypes(registry);
    RegisterBridgeHostTypes(registry);
    RegisterBridgeArTypes(registry);
    RegisterShellServiceTypes(registry);
    RegisterShellTypes(registry);
#if VOSPERA_HAVE_LOCALIZATION_UI
    RegisterLocalizationUiTypes(registry);
#endif
#if VOSPERA_HAVE_AR_SESSION
    RegisterArSessionTypes(registry);
#endif
#if VOSPERA_HAVE_AR_ITEMS
    RegisterArItemTypes(registry);
#endif
#if VOSPERA_HAVE_UI_PANELS
    Engine::RegisterUiEventTypes(registry);
    RegisterUiPanelTypes(registry);
#endif
#if VOSPERA_HAVE_AR_FLOW
    RegisterArFlowTypes(registry);
#endif
#if VOSPERA_HAVE_TRAIL
    Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(registry);
#endif
#if VOSPERA_HAVE_AR_ITEMS_STORY
    // The story items with the item, timeline, lip-sync and animation types they use.
    RegisterStoryTypes(registry);
#endif
}

bool ConfigureArDevice(std::string_view device) {
    return Engine::AR::Device::Configure(device);
}

}  // namespace VosperaApp
