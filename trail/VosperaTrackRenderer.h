#pragma once
// Fits the scene's stored route between two marks and hands a simplified copy to the line
// renderer on the same object.
//
// The fit (once, before the first frame): with n route points, first and last, and the
// marks' world positions s and e, every point p becomes k R (p - first) + s, k being
// |e - s| / |last - first| and R the shortest-arc rotation from the direction of
// (last - first) to that of (e - s). So the first point lands on s and the last on e,
// and the route keeps its shape, scaled uniformly and turned about its first point.
// Marks that coincide put every point on s. A missing route or mark, or a route whose
// first and last points coincide, is warned about and nothing is fitted or drawn.
//
// The simplification (tested every frame): when `tolerance` differs by more than 1e-6
// from the tolerance of the last simplification (-1 at first, so the first frame always
// simplifies), the fitted route is reduced with that tolerance (Ramer-Douglas-Peucker, in
// scene units after the fit), a copy goes to the XRLineRenderer on the same object if
// there is one, and "Simplified point count: <n>" is logged.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "trail/TrackPoints.h"

namespace Experiences::E0_TalvenmarkWeg {

class VosperaTrackRenderer : public Engine::Component {
public:
    Engine::Ref<TrackPoints> track;
    Engine::TransformRef startPoint;
    Engine::TransformRef endPoint;
    // Simplification distance in scene units after the fit; edited between 0 and 0.01.
    float tolerance = 0.0f;

    static void DeclareFields(Engine::FieldSet<VosperaTrackRenderer>& f) {
        f("track", &VosperaTrackRenderer::track)("startPoint", &VosperaTrackRenderer::startPoint);
        f("endPoint", &VosperaTrackRenderer::endPoint)("tolerance",
                                                       &VosperaTrackRenderer::tolerance);
    }

    const std::vector<Engine::Vector3>& fittedPoints() const { return _points; }
    const std::vector<Engine::Vector3>& simplifiedPoints() const { return _simplifiedPoints; }
    float simplifiedTolerance() const { return _simplifiedTolerance; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // The whole route fitted between the marks, as world positions; empty (after a
    // warning) when the route or a mark is missing or the route's ends coincide.
    std::vector<Engine::Vector3> CalculatePointsFromStartToEndPoint() const;

    std::vector<Engine::Vector3> _points;
    float _simplifiedTolerance = -1.0f;
    std::vector<Engine::Vector3> _simplifiedPoints;
    bool _fitted = false;
};

}  // namespace Experiences::E0_TalvenmarkWeg
