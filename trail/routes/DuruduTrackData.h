#pragma once
// The stored second route: 639 points, built once per component from constant rows.
#include <vector>

#include "trail/TrackPoints.h"

namespace Experiences::E0_TalvenmarkWeg {

class DuruduTrackData final : public TrackPoints {
public:
    static constexpr int kPointCount = 639;

    DuruduTrackData();
    std::span<const Engine::Vector3> Points() const override { return points_; }

    static void DeclareFields(Engine::FieldSet<DuruduTrackData>&) {}

private:
    const std::vector<Engine::Vector3> points_;
};

}  // namespace Experiences::E0_TalvenmarkWeg
