#pragma once
namespace Engine {
class TypeRegistry;
}

namespace Experiences::E0_TalvenmarkWeg {
// Registers the trail experience's types ("TrackPoints", "MainTrackData", "DuruduTrackData",
// "VosperaTrackRenderer", "VosperaTrackDirector") and the line renderers (each once).
void RegisterTrailTypes(Engine::TypeRegistry& registry);
}  // namespace Experiences::E0_TalvenmarkWeg
