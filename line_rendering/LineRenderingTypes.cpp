/*
 * Registers the line-rendering components with a type registry, after the render types.
 */
#include "line_rendering/LineRenderingTypes.h"

#include "line_rendering/MeshChainRenderer.h"
#include "line_rendering/OrbitMover.h"
#include "line_rendering/XRLineRenderer.h"
#include "line_rendering/XRTrailRenderer.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Renderer.h"

namespace LineRendering {

void RegisterLineRenderingTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterRenderTypes(registry);
    // Each type is looked up first, so a repeated call or an earlier registration adds nothing
    // twice.
    if (!registry.Find(typeid(MeshChainRenderer)))
        registry.Register<MeshChainRenderer>("MeshChainRenderer");
    // The second type argument names MeshChainRenderer, which is registered by this point.
    if (!registry.Find(typeid(XRLineRenderer)))
        registry.Register<XRLineRenderer, MeshChainRenderer>("XRLineRenderer");
    if (!registry.Find(typeid(XRTrailRenderer)))
        registry.Register<XRTrailRenderer, MeshChainRenderer>("XRTrailRenderer");
    if (!registry.Find(typeid(OrbitMover))) registry.Register<OrbitMover>("OrbitMover");
}

}  // namespace LineRendering
