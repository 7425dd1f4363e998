/*
 * Converts each route's constant rows into the float points its component owns. This happens in
 * the constructor, so Points() can hand out views without further work.
 */
#include "trail/routes/RouteRows.h"

#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "trail/routes/DuruduTrackData.h"
#include "trail/routes/MainTrackData.h"

namespace Experiences::E0_TalvenmarkWeg {
namespace {

// Row order is kept, and every int16 value fits a float exactly.
std::vector<Engine::Vector3> ToPoints(std::span<const RouteRow> rows) {
    std::vector<Engine::Vector3> points;
    points.reserve(rows.size());
    for (const RouteRow& r : rows) points.emplace_back(float(r.x), float(r.y), float(r.z));
    return points;
}

}  // namespace

MainTrackData::MainTrackData() : points_(ToPoints(kMainTrackRows)) {}

DuruduTrackData::DuruduTrackData() : points_(ToPoints(kDuruduTrackRows)) {}

}  // namespace Experiences::E0_TalvenmarkWeg
