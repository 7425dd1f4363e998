/*
 * Works in two stages that share _points: the first frame fills it with the fitted route, and
 * later steps reduce it into _simplifiedPoints whenever the tolerance has moved. The marks are
 * read once, so moving them afterwards does not refit the route.
 */
#include "trail/VosperaTrackRenderer.h"

#include <cmath>
#include <string>

#include "line_rendering/XRLineRenderer.h"
#include "platform/core/Log.h"
#include "platform/engine/Transform.h"
#include "platform/math/LineUtility.h"

namespace Experiences::E0_TalvenmarkWeg {

using Engine::Vector3;

std::vector<Vector3> VosperaTrackRenderer::CalculatePointsFromStartToEndPoint() const {
    std::vector<Vector3> fitted;
    if (!track || !startPoint || !endPoint) {
        Engine::Log::Warning(
            "VosperaTrackRenderer needs a track, a start point and an end point; "
            "the route is not drawn",
            this);
        return fitted;
    }
    std::span<const Vector3> points = track->Points();
    // Equal ends would make the divisor of k zero and leave the rotation without a direction. A
    // route of one point is caught here too.
    if (points.empty() || points.front() == points.back()) {
        Engine::Log::Warning(
            "VosperaTrackRenderer: the route's first and last points coincide; it cannot be fitted "
            "between two marks and is not drawn",
            this);
        return fitted;
    }
    const Vector3 first = points.front();
    const Vector3 last = points.back();
    const Vector3 s = startPoint->Position();
    const Vector3 e = endPoint->Position();

    // With route ends 10 apart and marks 2 apart, k is 0.2, so a point 5 from the first lands 1
    // from s.
    const float k = Engine::Math::Magnitude(e - s) / Engine::Math::Magnitude(last - first);
    const Engine::Quaternion r = Engine::Math::FromToRotation(last - first, e - s);
    const Engine::Matrix4x4 m = Engine::Math::TRS(Vector3(0.0f), r, Vector3(k));
    fitted.reserve(points.size());
    for (const Vector3& p : points)
        fitted.push_back(Engine::Math::MultiplyVector(m, p - first) + s);
    return fitted;
}

void VosperaTrackRenderer::OnFirstFrame() {
    _points = CalculatePointsFromStartToEndPoint();
    _fitted = !_points.empty();
}

void VosperaTrackRenderer::OnFrame() {
    if (!_fitted) return;
    float change = std::abs(tolerance - _simplifiedTolerance);
    // Written as a negated comparison so that a NaN tolerance also returns here.
    if (!(static_cast<double>(change) > 1e-6)) return;
    Engine::LineUtility::Simplify(_points, tolerance, _simplifiedPoints);
    // The line gets its own copy, so _simplifiedPoints stays intact for simplifiedPoints().
    if (auto* line = GetComponent<LineRendering::XRLineRenderer>())
        line->SetPositions(std::vector<Vector3>(_simplifiedPoints), false);
    _simplifiedTolerance = tolerance;
    Engine::Log::Info("Simplified point count: " + std::to_string(_simplifiedPoints.size()), this);
}

}  // namespace Experiences::E0_TalvenmarkWeg
