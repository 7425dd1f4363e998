/*
 * Adds the trail types and the line renderers they draw with to a registry. Each trail type is
 * looked up by its typeid first, so a second call with the same registry adds none of them again.
 */
#include "trail/TrailTypes.h"

#include "line_rendering/LineRenderingTypes.h"
#include "platform/engine/SceneData.h"
#include "trail/TrackPoints.h"
#include "trail/VosperaTrackDirector.h"
#include "trail/VosperaTrackRenderer.h"
#include "trail/routes/DuruduTrackData.h"
#include "trail/routes/MainTrackData.h"

namespace Experiences::E0_TalvenmarkWeg {

void RegisterTrailTypes(Engine::TypeRegistry& registry) {
    LineRendering::RegisterLineRenderingTypes(registry);
    // The base is registered ahead of the two routes, since both name it as their parent type
    // below.
    if (!registry.Find(typeid(TrackPoints))) registry.Register<TrackPoints>("TrackPoints");
    if (!registry.Find(typeid(MainTrackData)))
        registry.Register<MainTrackData, TrackPoints>("MainTrackData");
    if (!registry.Find(typeid(DuruduTrackData)))
        registry.Register<DuruduTrackData, TrackPoints>("DuruduTrackData");
    if (!registry.Find(typeid(VosperaTrackRenderer)))
        registry.Register<VosperaTrackRenderer>("VosperaTrackRenderer");
    if (!registry.Find(typeid(VosperaTrackDirector)))
        registry.Register<VosperaTrackDirector>("VosperaTrackDirector");
}

}  // namespace Experiences::E0_TalvenmarkWeg
