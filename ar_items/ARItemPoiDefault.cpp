/*
 * Passes the item's hide, show, scale and look changes on to the POIs collected in OnCreate, and
 * picks one of them by ray. The overrides call the base class as well, so renderers, floor and
 * shadows follow the same steps. RaycastPoi reuses the member hit buffer, so its contents last
 * only until the next cast.
 */
#include "ar_items/ARItemPoiDefault.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace AugmentedReality::Items {

namespace {

// Looks only on the object of the hit's transform, not on its parents.
Poi::BasePoi* PoiOf(const Engine::RaycastHit& hit) {
    Engine::Transform* t = hit.transform();
    return t != nullptr ? t->sceneObject()->GetComponent<Poi::BasePoi>() : nullptr;
}

}  // namespace

void ARItemPoiDefault::DeclareFields(Engine::FieldSet<ARItemPoiDefault>& f) {
    f("raycastOffset", &ARItemPoiDefault::raycastOffset);
    f.Method("TogglePoiVisibility", &ARItemPoiDefault::TogglePoiVisibility);
}

void ARItemPoiDefault::OnCreate() {
    ARItemDefault::OnCreate();
    _poiLayerMask = Engine::Runtime::Current().layers().GetMask({"POI"});
    pois.clear();
    for (Poi::BasePoi* p : GetComponentsInChildren<Poi::BasePoi>()) pois.emplace_back(p);
    if (!pois.empty()) {
        // Replaces the value loaded for the field; without a sphere on the first POI that value
        // stays.
        if (auto* sphere = pois.front()->GetComponent<Engine::SphereCollider>())
            raycastOffset = sphere->radius;
    }
}

void ARItemPoiDefault::InitAndHide() {
    HidePois(true);
    ARItemDefault::InitAndHide();
}

void ARItemPoiDefault::ShowFullObject() {
    ShowPois();
    ARItemDefault::ShowFullObject();
}

void ARItemPoiDefault::UpdateScale(float scale) {
    ARItemDefault::UpdateScale(scale);
    for (const Engine::Ref<Poi::BasePoi>& p : pois) {
        if (Poi::BasePoi* poi = p.get()) poi->UpdateScale(scale);
    }
}

void ARItemPoiDefault::ShowOwnLook() {
    // The base step overwrites the renderers' materials, so the POIs can put their own changes
    // back only after it.
    ARItemDefault::ShowOwnLook();
    for (const Engine::Ref<Poi::BasePoi>& p : pois) {
        if (Poi::BasePoi* poi = p.get()) poi->OnOwnMaterialsRestored();
    }
}

void ARItemPoiDefault::HidePois(bool immediate) {
    for (const Engine::Ref<Poi::BasePoi>& p : pois) {
        if (Poi::BasePoi* poi = p.get()) poi->Hide(immediate);
    }
}

void ARItemPoiDefault::ShowPois() {
    for (const Engine::Ref<Poi::BasePoi>& p : pois) {
        if (Poi::BasePoi* poi = p.get()) poi->Show();
    }
}

void ARItemPoiDefault::TogglePoiVisibility() {
    if (pois.empty()) return;
    const Poi::BasePoi* first = pois.front().get();
    // The first POI decides for the whole list, so a mixed state becomes uniform. A destroyed
    // first POI counts as hidden.
    if (first != nullptr && first->enabled()) {
        HidePois(false);
    } else {
        ShowPois();
    }
}

float ARItemPoiDefault::CalculateNormalizedDot(const Engine::RaycastHit& hit,
                                               const Engine::Ray& ray) {
    const Engine::Transform* t = hit.transform();
    if (t == nullptr) return 0.0f;
    const Engine::Vector3 toCentre = t->Position() - ray.origin;
    const float length = glm::length(toCentre);
    // Written as a negation so that a NaN length also ends here instead of reaching the division.
    if (!(length > 1e-6f)) return 0.0f;
    return glm::dot(ray.direction, toCentre / length);
}

Poi::BasePoi* ARItemPoiDefault::RaycastPoi(const Engine::Ray& ray, float distance) {
    Engine::Ray moved = ray;
    // With an offset of 0.05 and a world scale of 2 the origin moves back by 0.1. The cast
    // distance is not extended, so the reach ahead of the original origin shrinks by the same 0.1.
    moved.origin = ray.origin - ray.direction * (raycastOffset * transform().LossyScale().x);
    const int n = Engine::Physics::RaycastNonAlloc(moved, _raycastHits, distance, _poiLayerMask);
    if (n <= 0) return nullptr;
    if (n == 1) return PoiOf(_raycastHits[0]);
    Poi::BasePoi* best = nullptr;
    float bestDot = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Engine::RaycastHit& hit = _raycastHits[static_cast<std::size_t>(i)];
        Poi::BasePoi* poi = PoiOf(hit);
        if (poi == nullptr) continue;
        const float dot = CalculateNormalizedDot(hit, moved);
        // A larger cosine means a smaller angle: 0.99 beats 0.95 whatever the distances. Testing
        // best for null lets the first POI count even when its dot is negative.
        if (best == nullptr || dot > bestDot) {
            best = poi;
            bestDot = dot;
        }
    }
    return best;
}

}  // namespace AugmentedReality::Items
