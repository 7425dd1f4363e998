#pragma once
// Line simplification: the Ramer-Douglas-Peucker reduction of a 3D point list by a distance
// tolerance. The first and last points stay; between two kept points the point farthest
// from the straight segment joining them stays when its distance exceeds the tolerance
// (both halves are then reduced the same way), otherwise every point between them goes;
// the comparison with the tolerance is exact, so a point at the tolerance goes.
// The result is a subset of the input in the input's order. Distances are measured to the
// segment, not to its infinite line, so a route that doubles back keeps its turning point;
// a segment whose ends coincide measures from that one point.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Math.h"

namespace Engine::LineUtility {

// Replaces `out` with the simplified points. A NaN or negative tolerance counts as 0
// (every point off the segments stays). Fewer than three points are copied unchanged.
// `out` may not alias `points`.
void Simplify(std::span<const Vector3> points, float tolerance, std::vector<Vector3>& out);

// The same reduction as indices into `points`, ascending.
void SimplifyIndices(std::span<const Vector3> points, float tolerance,
                     std::vector<std::int32_t>& out);

// Distance from p to the segment from a to b (to a when the ends coincide).
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b);

}  // namespace Engine::LineUtility
