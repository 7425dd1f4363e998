/*
 * Enters the component types of the AR session layer in a type registry, after the framework and
 * physics types they build on. Each type here is guarded by a lookup, so a second call with the
 * same registry does not register it again.
 */
#include "ar_session/ArSessionTypes.h"

#include "ar_session/ARCameraPanoramaSwitch.h"
#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ArSessionController.h"
#include "ar_session/BallShooter.h"
#include "ar_session/BlurOnCollisionPostProcessing.h"
#include "ar_session/BlurTrigger.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "ar_session/GyroPoseProvider.h"
#include "ar_session/LightEstimation.h"
#include "ar_session/PinchZoom.h"
#include "ar_session/SecretReset.h"
#include "ar_session/ShadowProjectorController.h"
#include "platform/ar/ArFramework.h"
#include "platform/physics/Collider.h"

void RegisterArSessionTypes(Engine::TypeRegistry& registry) {
    // The gyroscope provider derives from the framework's pose provider, and the test tools
    // use the bodies and colliders.
    Engine::AR::RegisterArTypes(registry);
    Engine::RegisterPhysicsTypes(registry);
    using namespace AugmentedReality;
    // The lookup goes by C++ type and not by name, so a type that is already registered keeps the
    // name and settings it was entered with.
    if (!registry.Find(typeid(ARDeviceSessionController)))
        registry.Register<ARDeviceSessionController>("ARDeviceSessionController");
    if (!registry.Find(typeid(ARDebugSessionController)))
        registry.Register<ARDebugSessionController>("ARDebugSessionController");
    // The order of -100 takes effect only if this call makes the registration; an entry made
    // earlier stays as it is.
    if (!registry.Find(typeid(ARControllerStackLoader)))
        registry.Register<ARControllerStackLoader>("ARControllerStackLoader", -100);
    // The registered name leaves out the namespace, here and for the other CameraHelper and
    // Panorama types below.
    if (!registry.Find(typeid(CameraHelper::ClipPlaneOptimizer)))
        registry.Register<CameraHelper::ClipPlaneOptimizer>("ClipPlaneOptimizer");
    if (!registry.Find(typeid(ShadowProjectorController)))
        registry.Register<ShadowProjectorController>("ShadowProjectorController");
    if (!registry.Find(typeid(LightEstimation)))
        registry.Register<LightEstimation>("LightEstimation");
    // This is the one registration that names a base, the framework's pose provider, which is why
    // the framework's types are registered at the top.
    if (!registry.Find(typeid(Panorama::GyroPoseProvider)))
        registry.Register<Panorama::GyroPoseProvider, Engine::AR::PoseProvider>("GyroPoseProvider");
    if (!registry.Find(typeid(SecretReset))) registry.Register<SecretReset>("SecretReset");
    if (!registry.Find(typeid(BallShooter))) registry.Register<BallShooter>("BallShooter");
    if (!registry.Find(typeid(PinchZoom))) registry.Register<PinchZoom>("PinchZoom");
    if (!registry.Find(typeid(ArSessionController)))
        registry.Register<ArSessionController>("ArSessionController");
    // The trigger refers to the blur effect registered right after it; both are known by the time
    // this function returns.
    if (!registry.Find(typeid(CameraHelper::BlurTrigger)))
        registry.Register<CameraHelper::BlurTrigger>("BlurTrigger");
    if (!registry.Find(typeid(CameraHelper::BlurOnCollisionPostProcessing)))
        registry.Register<CameraHelper::BlurOnCollisionPostProcessing>(
            "BlurOnCollisionPostProcessing");
    if (!registry.Find(typeid(Panorama::ARCameraPanoramaSwitch)))
        registry.Register<Panorama::ARCameraPanoramaSwitch>("ARCameraPanoramaSwitch");
}
