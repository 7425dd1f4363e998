#pragma once
// The stored main route: 5039 points, built once per component from constant rows.
#include <vector>

#include "trail/TrackPoints.h"

namespace Experiences::E0_TalvenmarkWeg {

class MainTrackData final : public TrackPoints {
public:
    static constexpr int kPointCount = 5039;

    MainTrackData();
    std::span<const Engine::Vector3> Points() const override { return points_; }

    static void DeclareFields(Engine::FieldSet<MainTrackData>&) {}

private:
    const std::vector<Engine::Vector3> points_;
};

}  // namespace Experiences::E0_TalvenmarkWeg
