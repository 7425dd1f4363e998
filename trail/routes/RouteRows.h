#pragma once
// The stored route tables: whole-number rows (x, y up, z), relative to the first row.
// The tables are generated offline by tools/routegen/routegen.py and committed; they are
// stand-ins that meet the known figures of each route, not the surveyed route itself.
#include <array>
#include <cstdint>

namespace Experiences::E0_TalvenmarkWeg {

struct RouteRow {
    std::int16_t x, y, z;
};

extern const std::array<RouteRow, 5039> kMainTrackRows;
extern const std::array<RouteRow, 639> kDuruduTrackRows;

}  // namespace Experiences::E0_TalvenmarkWeg
