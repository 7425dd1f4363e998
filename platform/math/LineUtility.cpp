#include "platform/math/LineUtility.h"

#include <cmath>
#include <utility>

namespace Engine::LineUtility {
namespace {

// Squared distance to the segment, in double precision so that nearly collinear points
// of long stretches are measured the same way however the segment is oriented.
double SquaredDistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    double abx = double(b.x) - a.x, aby = double(b.y) - a.y, abz = double(b.z) - a.z;
    double apx = double(p.x) - a.x, apy = double(p.y) - a.y, apz = double(p.z) - a.z;
    double len2 = abx * abx + aby * aby + abz * abz;
    double t = 0.0;
    if (len2 > 0.0) {
        t = (apx * abx + apy * aby + apz * abz) / len2;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    double dx = apx - t * abx, dy = apy - t * aby, dz = apz - t * abz;
    return dx * dx + dy * dy + dz * dz;
}

// Marks the kept points. An explicit stack of index ranges instead of recursion: a
// route of a few thousand points that doubles back often can nest deeply.
template <class Keep>
void Reduce(std::span<const Vector3> points, float tolerance, Keep keep) {
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    double tol = (std::isnan(tolerance) || tolerance < 0.0f) ? 0.0 : double(tolerance);
    double tol2 = tol * tol;
    keep(0);
    if (n == 1) return;
    keep(n - 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> stack;
    stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        auto [first, last] = stack.back();
        stack.pop_back();
        if (last - first < 2) continue;
        // The farthest point from the segment first-last. Distances are compared multiplied
        // by the segment's squared length, which keeps them exact for whole-number points
        // (so equal distances stay equal); per point only the projection on the segment
        // decides between the distance to an end and to the segment's line.
        const double ax = points[first].x, ay = points[first].y, az = points[first].z;
        const double bx = points[last].x, by = points[last].y, bz = points[last].z;
        const double abx = bx - ax, aby = by - ay, abz = bz - az;
        const double len2 = abx * abx + aby * aby + abz * abz;
        const double scale = len2 > 0.0 ? len2 : 1.0;
        double best = -1.0;
        std::int32_t index = first;
        for (std::int32_t i = first + 1; i < last; ++i) {
            const Vector3& p = points[i];
            const double apx = p.x - ax, apy = p.y - ay, apz = p.z - az;
            const double ap2 = apx * apx + apy * apy + apz * apz;
            const double along = apx * abx + apy * aby + apz * abz;
            double d;
            if (along <= 0.0 || len2 <= 0.0) {
                d = ap2 * scale;
            } else if (along >= len2) {
                const double px = p.x - bx, py = p.y - by, pz = p.z - bz;
                d = (px * px + py * py + pz * pz) * scale;
            } else {
                d = ap2 * len2 - along * along;
            }
            if (d > best) {
                best = d;
                index = i;
            }
        }
        if (best > tol2 * scale) {
            keep(index);
            // Right half pushed first: the left half is taken next.
            stack.emplace_back(index, last);
            stack.emplace_back(first, index);
        }
    }
}

}  // namespace

float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    return static_cast<float>(std::sqrt(SquaredDistanceToSegment(p, a, b)));
}

void SimplifyIndices(std::span<const Vector3> points, float tolerance,
                     std::vector<std::int32_t>& out) {
    out.clear();
    if (points.empty()) return;
    std::vector<std::uint8_t> kept(points.size(), 0);
    Reduce(points, tolerance, [&](std::int32_t i) { kept[static_cast<std::size_t>(i)] = 1; });
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]) out.push_back(static_cast<std::int32_t>(i));
    }
}

void Simplify(std::span<const Vector3> points, float tolerance, std::vector<Vector3>& out) {
    out.clear();
    if (points.size() < 3) {
        out.assign(points.begin(), points.end());
        return;
    }
    std::vector<std::uint8_t> kept(points.size(), 0);
    Reduce(points, tolerance, [&](std::int32_t i) { kept[static_cast<std::size_t>(i)] = 1; });
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]) out.push_back(points[i]);
    }
}

}  // namespace Engine::LineUtility
