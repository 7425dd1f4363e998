#pragma once
// A route source of the trail experience: a fixed list of 3D points (y up), relative to
// the route's first point. Every read hands out a read-only view of the same storage,
// which lives as long as the component.
#include <span>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Experiences::E0_TalvenmarkWeg {

class TrackPoints : public Engine::Component {
public:
    virtual std::span<const Engine::Vector3> Points() const = 0;

    static void DeclareFields(Engine::FieldSet<TrackPoints>&) {}
};

}  // namespace Experiences::E0_TalvenmarkWeg
