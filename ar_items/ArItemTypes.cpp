/*
 * Enters the item and POI component types into the type registry under their string names, each
 * with its base type, after the session layer's types. Types already present are skipped, so
 * several callers can share one registry.
 */
#include "ar_items/ArItemTypes.h"

#include "ar_items/ARItem.h"
#include "ar_items/ARItemBuilder.h"
#include "ar_items/ARItemClipPlaneOptimizer.h"
#include "ar_items/ARItemDefault.h"
#include "ar_items/ARItemPoiDefault.h"
#include "ar_items/ARItemRiroza.h"
#include "ar_items/ARItemRurodur.h"
#include "ar_items/BasePoi.h"
#include "ar_items/InteractionPoint.h"
#include "ar_session/ArSessionTypes.h"

namespace {

template <class T, class Base = void>
void RegisterOnce(Engine::TypeRegistry& registry, const char* name) {
    // The test goes by C++ type and not by name: a type already registered keeps the name it has.
    if (registry.Find(typeid(T)) == nullptr) registry.Register<T, Base>(name);
}

}  // namespace

void RegisterArItemTypes(Engine::TypeRegistry& registry) {
    RegisterArSessionTypes(registry);
    using namespace AugmentedReality::Items;
    // Each base registered here stands before the types that name it as their base; a new type
    // belongs below its base.
    RegisterOnce<ARItem>(registry, "ARItem");
    RegisterOnce<ARItemDefault, ARItem>(registry, "ARItemDefault");
    RegisterOnce<ARItemRurodur, ARItemDefault>(registry, "ARItemRurodur");
    RegisterOnce<ARItemBuilder, ARItemDefault>(registry, "ARItemBuilder");
    RegisterOnce<ARItemPoiDefault, ARItemDefault>(registry, "ARItemPoiDefault");
    RegisterOnce<ARItemRiroza, ARItemDefault>(registry, "ARItemRiroza");
    RegisterOnce<CameraHelper::ARItemClipPlaneOptimizer, CameraHelper::ClipPlaneOptimizer>(
        registry, "ARItemClipPlaneOptimizer");
    using namespace AugmentedReality::Poi;
    RegisterOnce<BasePoi>(registry, "BasePoi");
    RegisterOnce<InteractionPoint, BasePoi>(registry, "InteractionPoint");
}
