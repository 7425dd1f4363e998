#pragma once
// Ray casts against the enabled colliders (platform/physics/Collider.h).
//
// A cast hits colliders whose object's layer is in `layerMask` and whose entry point
// lies at most `maxDistance` along the ray. Triggers are hit unless the query says
// Ignore, or says UseGlobal while QueriesHitTriggers() is false (true by default).
#include <cstdint>
#include <limits>
#include <span>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace Engine::Physics {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast" (layer 2).
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool QueriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

// The nearest hit; false (and `hit` untouched) when nothing is hit.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
             std::uint32_t layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Whether anything is hit.
bool Raycast(const Ray& ray, float maxDistance = kInfinity,
             std::uint32_t layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Fills the caller's buffer with the hits, nearest first (equal distances in the order
// the colliders were enabled), and returns how many were written. When more colliders
// are hit than the buffer holds, the nearest ones are kept. Entries past the count are
// left as they were. The cast works in the caller's buffer only and never allocates.
int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                    std::uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

}  // namespace Engine::Physics
