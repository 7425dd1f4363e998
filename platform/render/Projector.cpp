/*
 * Works out, from a projector's pose and lens fields, the matrices that take world points to its
 * clip space, the box it reaches and whether a caster falls in its footprint. No matrix is kept
 * between calls, so a moved object or changed field counts at the next one. Enabling and disabling
 * keep the projector on the list of the render world it first joined.
 */
#include "platform/render/Projector.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

Projector::~Projector() {
    // After OnDisable the item is already off the list, and erasing it again does nothing.
    Leave(world_, &RenderWorld::projectors, this);
}

void Projector::OnEnable() {
    Enlist(world_, &RenderWorld::projectors, this);
}

void Projector::OnDisable() {
    Leave(world_, &RenderWorld::projectors, this);
}

const std::vector<Projector*>& Projector::AllEnabled() {
    return RenderWorld::Current().projectors;
}

Matrix4x4 Projector::worldToProjectorMatrix() const {
    const Transform& t = transform();
    return glm::inverse(Math::TRS(t.Position(), t.Rotation(), Vector3(1.0f)));
}

Matrix4x4 Projector::projectionMatrix() const {
    // A zero or negative aspect counts as 1. With orthographicSize 2 and aspect 1.5 the box runs
    // from -3 to 3 across and from -2 to 2 up.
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
        // Undoing a perspective projection leaves w other than 1; without the division the
        // frustum's corners would land in the wrong places.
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

bool Projector::TakesCaster(const Bounds& world) const {
    const Matrix4x4 toProjector = worldToProjectorMatrix();
    Vector3 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner =
            world.center + world.extents * Vector3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                   (i & 4) ? 1.0f : -1.0f);
        const Vector3 p = Vector3(toProjector * Vector4(corner, 1.0f));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    const float aspect = aspectRatio > 0.0f ? aspectRatio : 1.0f;
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * aspect;
        return hi.x >= -w && lo.x <= w && hi.y >= -h && lo.y <= h;
    }
    // Rejects a box wholly behind; one that straddles the projector goes on. With fieldOfView 90
    // and hi.z 10, h below is tan(45°) * 10 = 10.
    if (hi.z <= 0.0f) return false;
    // The frustum's widest half-extents over the box's depth, at its far side.
    const float h = std::tan(fieldOfView * Math::Deg2Rad * 0.5f) * hi.z;
    const float w = h * aspect;
    return hi.x >= -w && lo.x <= w && hi.y >= -h && lo.y <= h;
}

}  // namespace Engine
