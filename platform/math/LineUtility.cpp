#include "platform/math/LineUtility.h"

#include <cmath>
#include <cstddef>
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

// a * b as hi + lo, exactly.
void TwoProduct(double a, double b, double& hi, double& lo) {
    hi = a * b;
    lo = std::fma(a, b, -hi);
}

// The sign of the exact sum of `count` terms. Each term joins an expansion through
// error-free additions (two-sum), which keeps its parts non-overlapping in increasing
// order, so the last part carries the sign of the whole.
int ExactSign(const double* terms, std::size_t count) {
    double parts[24];
    std::size_t size = 0;
    for (std::size_t t = 0; t < count; ++t) {
        double q = terms[t];
        std::size_t kept = 0;
        for (std::size_t j = 0; j < size; ++j) {
            const double sum = q + parts[j];
            const double bv = sum - q;
            const double err = (q - (sum - bv)) + (parts[j] - bv);
            if (err != 0.0) parts[kept++] = err;
            q = sum;
        }
        if (q != 0.0) parts[kept++] = q;
        size = kept;
    }
    return size == 0 ? 0 : (parts[size - 1] > 0.0 ? 1 : -1);
}

// Whether |v|^2 exceeds tol2 * |w|^2, decided exactly for the given v and w: every
// product goes in as an exact pair of doubles. (v, the cross product or the vector from
// an end, is itself exact when its products are: whole-number coordinates up to about
// 10^7, for one.) `w` is (1, 0, 0) when the distance is to an end.
bool ExceedsExactly(const glm::dvec3& v, double tol2, const glm::dvec3& w) {
    // Rounded, both sides are within a few units in the last place of their exact values:
    // only near-equal ones need the exact sum.
    const double rounded = glm::dot(v, v), limit = tol2 * glm::dot(w, w);
    if (rounded > limit * (1.0 + 1e-12)) return true;
    if (rounded < limit * (1.0 - 1e-12)) return false;
    double terms[18];
    std::size_t n = 0;
    for (int axis = 0; axis < 3; ++axis) {
        TwoProduct(v[axis], v[axis], terms[n], terms[n + 1]);
        n += 2;
        double hi, lo;
        TwoProduct(w[axis], w[axis], hi, lo);
        TwoProduct(-tol2, hi, terms[n], terms[n + 1]);
        TwoProduct(-tol2, lo, terms[n + 2], terms[n + 3]);
        n += 4;
    }
    return ExactSign(terms, n) > 0;
}

// Marks the kept points. An explicit stack of index ranges instead of recursion: a
// route of a few thousand points that doubles back often can nest deeply.
template <class Keep>
void Reduce(std::span<const Vector3> points, float tolerance, Keep keep) {
    const std::int32_t n = static_cast<std::int32_t>(points.size());
    // A float squared fits a double's mantissa: tol2 is exact.
    const double tol = (std::isnan(tolerance) || tolerance < 0.0f) ? 0.0 : double(tolerance);
    const double tol2 = tol * tol;
    keep(0);
    if (n == 1) return;
    keep(n - 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> stack;
    stack.emplace_back(0, n - 1);
    while (!stack.empty()) {
        auto [first, last] = stack.back();
        stack.pop_back();
        if (last - first < 2) continue;
        // The farthest point from the segment first-last. Distances are compared
        // multiplied by the segment's squared length: past an end, |p - end|^2 * len2;
        // beside the segment, |ap x ab|^2, which has no cancellation (the form
        // |ap|^2 len2 - (ap.ab)^2 loses the distance once the products pass 2^53, at
        // coordinates of about 10^4). Per point only the projection on the segment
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
            const double along = apx * abx + apy * aby + apz * abz;
            double d;
            if (along <= 0.0 || len2 <= 0.0) {
                d = (apx * apx + apy * apy + apz * apz) * scale;
            } else if (along >= len2) {
                const double px = p.x - bx, py = p.y - by, pz = p.z - bz;
                d = (px * px + py * py + pz * pz) * scale;
            } else {
                const double cx = apy * abz - apz * aby, cy = apz * abx - apx * abz,
                             cz = apx * aby - apy * abx;
                d = cx * cx + cy * cy + cz * cz;
            }
            if (d > best) {
                best = d;
                index = i;
            }
        }
        if (best < 0.0) continue;  // NaN distances: nothing stays
        // The farthest point's distance again, as the vector whose length it is.
        const glm::dvec3 a(ax, ay, az), ab(abx, aby, abz), p(points[index]);
        const glm::dvec3 ap = p - a;
        const double along = glm::dot(ap, ab);
        glm::dvec3 v = ap, w(1.0, 0.0, 0.0);
        if (along > 0.0 && len2 > 0.0) {
            if (along >= len2) {
                v = p - glm::dvec3(bx, by, bz);
            } else {
                v = glm::cross(ap, ab);
                w = ab;
            }
        }
        // Only a point farther than the tolerance stays, decided exactly: a point at the
        // tolerance goes whatever the rounding of the distances above.
        if (ExceedsExactly(v, tol2, w)) {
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
