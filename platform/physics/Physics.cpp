#include "platform/physics/Physics.h"

#include <algorithm>
#include <vector>

#include "platform/core/Services.h"
#include "platform/engine/SceneObject.h"

namespace Engine::Physics {
namespace {

// The physics settings, one per run (see platform/core/Services.h).
struct PhysicsSettings {
    bool queriesHitTriggers = true;
};
bool& QueriesHitTriggersSetting() {
    return CurrentService<PhysicsSettings>().queriesHitTriggers;
}

bool HitsTriggers(QueryTriggerInteraction triggers) {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        case QueryTriggerInteraction::UseGlobal:
            break;
    }
    return QueriesHitTriggersSetting();
}

// Calls found(hit) for every collider the ray hits within the rules, in enabling order.
template <class F>
void ForEachHit(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                QueryTriggerInteraction triggers, F&& found) {
    const bool withTriggers = HitsTriggers(triggers);
    // `found` only collects, so the list cannot change while it is walked.
    for (Collider* c : Collider::All()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->isTrigger && !withTriggers) continue;
        const int layer = c->sceneObject()->layer();
        if (layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u) == 0) continue;
        std::optional<RaycastHit> hit = c->IntersectRay(ray);
        if (!hit || hit->distance > maxDistance) continue;
        hit->collider = Ref<Collider>(c);
        found(*hit);
    }
}

}  // namespace

bool QueriesHitTriggers() {
    return QueriesHitTriggersSetting();
}
void SetQueriesHitTriggers(bool hit) {
    QueriesHitTriggersSetting() = hit;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
             QueryTriggerInteraction triggers) {
    bool any = false;
    ForEachHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) {
        if (!any || h.distance < hit.distance) hit = h;
        any = true;
    });
    return any;
}

bool Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
             QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                    std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (results.empty()) return 0;
    // Reused between casts (main thread only), so a cast allocates only when it finds more
    // hits than any cast before it.
    static std::vector<RaycastHit> hits;
    hits.clear();
    ForEachHit(ray, maxDistance, layerMask, triggers,
               [&](const RaycastHit& h) { hits.push_back(h); });
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    const std::size_t count = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), count, results.begin());
    return static_cast<int>(count);
}

}  // namespace Engine::Physics
