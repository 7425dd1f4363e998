#include "ar_session/ArSessionTypes.h"

#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "ar_session/ShadowProjectorController.h"

void RegisterArSessionTypes(Engine::TypeRegistry& registry) {
    using namespace AugmentedReality;
    if (!registry.Find(typeid(ARDeviceSessionController)))
        registry.Register<ARDeviceSessionController>("ARDeviceSessionController");
    if (!registry.Find(typeid(ARDebugSessionController)))
        registry.Register<ARDebugSessionController>("ARDebugSessionController");
    if (!registry.Find(typeid(ARControllerStackLoader)))
        registry.Register<ARControllerStackLoader>("ARControllerStackLoader", -100);
    if (!registry.Find(typeid(CameraHelper::ClipPlaneOptimizer)))
        registry.Register<CameraHelper::ClipPlaneOptimizer>("ClipPlaneOptimizer");
    if (!registry.Find(typeid(ShadowProjectorController)))
        registry.Register<ShadowProjectorController>("ShadowProjectorController");
}
