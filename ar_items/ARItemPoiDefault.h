#pragma once
// The item kind that owns points of interest: it hides, shows and scales every POI
// below it together with itself, and picks the POI that a gaze or tap ray selects.
//
// Picking (RaycastPoi): the ray's origin is moved back by `raycastOffset` (times the
// item's world scale) so that a POI right at the camera is still hit; the cast keeps
// the nearest six hits on layer "POI". With several POIs hit, the one whose centre lies
// at the smallest angle from the ray wins, near or far; on a tie the nearer hit wins.
#include <array>
#include <cstdint>
#include <vector>

#include "ar_items/ARItemDefault.h"
#include "ar_items/BasePoi.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace AugmentedReality::Items {

class ARItemPoiDefault : public ARItemDefault {
public:
    static constexpr std::size_t RAYCAST_HIT_CAPACITY = 6;

    // Every POI of the item, in hierarchy order; filled when the item is created.
    std::vector<Engine::Ref<Poi::BasePoi>> pois;
    // How far a POI ray's origin is moved back; the first POI's sphere radius when it has one.
    float raycastOffset = 0.0f;

    static void DeclareFields(Engine::FieldSet<ARItemPoiDefault>& f);

    void InitAndHide() override;
    void ShowFullObject() override;

    void HidePois(bool immediate);
    void ShowPois();
    void TogglePoiVisibility();

    // The POI that the ray (origin and unit direction, world space) selects, or none.
    Poi::BasePoi* RaycastPoi(const Engine::Ray& ray, float distance);
    // Cosine of the angle between the ray and the line from its origin to the hit
    // object's position; 0 when that position is (nearly) the ray's origin.
    static float CalculateNormalizedDot(const Engine::RaycastHit& hit, const Engine::Ray& ray);

protected:
    void OnCreate() override;
    void UpdateScale(float scale) override;
    // Also tells every POI that its renderers wear their own materials again.
    void ShowOwnLook() override;

private:
    std::uint32_t _poiLayerMask = 0;
    std::array<Engine::RaycastHit, RAYCAST_HIT_CAPACITY> _raycastHits;
};

}  // namespace AugmentedReality::Items
