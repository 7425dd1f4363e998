#include "platform/physics/Physics.h"

#include <algorithm>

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
    // Kept sorted while the hits come in: a new hit goes behind every hit at most as far,
    // so equal distances keep the enabling order; a full buffer drops its farthest hit.
    // Nothing outside the caller's buffer is used, so the cast never allocates.
    std::size_t count = 0;
    ForEachHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) {
        std::size_t at = count;
        while (at > 0 && results[at - 1].distance > h.distance) --at;
        if (at == results.size()) return;  // farther than every kept hit
        const std::size_t last = std::min(count, results.size() - 1);
        for (std::size_t i = last; i > at; --i) results[i] = results[i - 1];
        results[at] = h;
        count = std::min(count + 1, results.size());
    });
    return static_cast<int>(count);
}

}  // namespace Engine::Physics
