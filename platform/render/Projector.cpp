#include "platform/render/Projector.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/engine/Transform.h"

namespace Engine {
namespace {
std::vector<Projector*>& Enabled() {
    static std::vector<Projector*> projectors;
    return projectors;
}
}  // namespace

Projector::~Projector() {
    std::erase(Enabled(), this);
}

void Projector::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
}

void Projector::OnDisable() {
    std::erase(Enabled(), this);
}

const std::vector<Projector*>& Projector::AllEnabled() {
    return Enabled();
}

Matrix4x4 Projector::worldToProjectorMatrix() const {
    const Transform& t = transform();
    return glm::inverse(Math::TRS(t.Position(), t.Rotation(), Vector3(1.0f)));
}

Matrix4x4 Projector::projectionMatrix() const {
    const float aspect = aspectRatio > 0.0f ? aspectRatio : 1.0f;
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::Deg2Rad, aspect, nearClipPlane, farClipPlane);
}

Bounds Projector::ReachBounds() const {
    const Matrix4x4 toWorld = glm::inverse(projectionMatrix() * worldToProjectorMatrix());
    Bounds b;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        const Vector4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f,
                          1.0f);
        Vector4 w = toWorld * ndc;
        const Vector3 p = Vector3(w) / w.w;
        if (first) {
            b.SetMinMax(p, p);
            first = false;
        } else {
            b.Encapsulate(p);
        }
    }
    return b;
}

}  // namespace Engine
