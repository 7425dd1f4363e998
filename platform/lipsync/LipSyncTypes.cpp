/*
 * Adds three component types to a registry, looking each one up by its C++ type first, so that a
 * repeated call registers nothing twice.
 */
#include "platform/lipsync/LipSyncTypes.h"

#include "platform/lipsync/BlendSystem.h"
#include "platform/lipsync/LipSync.h"
#include "platform/lipsync/LipSyncData.h"

namespace Engine {

void RegisterLipSyncTypes(TypeRegistry& registry) {
    if (!registry.Find(typeid(BlendSystem))) registry.Register<BlendSystem>("BlendSystem");
    if (!registry.Find(typeid(LipSync))) registry.Register<LipSync>("LipSync");
    if (!registry.Find(typeid(LipSyncData))) registry.Register<LipSyncData>("LipSyncData");
}

}  // namespace Engine
