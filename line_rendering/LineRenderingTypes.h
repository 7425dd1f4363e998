#pragma once
namespace Engine {
class TypeRegistry;
}

namespace LineRendering {
// Registers "MeshChainRenderer" (abstract), "XRLineRenderer" and "XRTrailRenderer" and the sample's
// "OrbitMover" (each once; a type already registered is left as it is), and the drawing types they
// need.
void RegisterLineRenderingTypes(Engine::TypeRegistry& registry);
}  // namespace LineRendering
