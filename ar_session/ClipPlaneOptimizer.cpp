/*
 * Keeps a list of renderers and, in the chosen frames, narrows the camera's clip range to those
 * that are visible and inside the wake frustum. Each fit starts from the planes remembered at
 * creation, so it does not build on the previous fit. The list is filled from the active scene on
 * enabling and again when a fitting frame finds it empty; callers can also add or remove renderers
 * themselves.
 */
#include "ar_session/ClipPlaneOptimizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace CameraHelper {

void ClipPlaneOptimizer::DeclareFields(Engine::FieldSet<ClipPlaneOptimizer>& f) {
    f("everyXFrame", &ClipPlaneOptimizer::everyXFrame);
    // The pointer names a virtual method, so a call through it on a derived object runs that
    // object's override.
    f.Method("UpdateRendererList", &ClipPlaneOptimizer::UpdateRendererList);
    f.Method("PrintRendererList", &ClipPlaneOptimizer::PrintRendererList);
}

void ClipPlaneOptimizer::OnCreate() {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera == nullptr) {
        Engine::Log::Warning("ClipPlaneOptimizer: no camera on the object; nothing is fitted",
                             this);
        return;
    }
    _camera.Reset(camera);
    // These must be read before the first fit changes the camera. They serve both as the values to
    // restore and as limits for each fit.
    _awakeNearClipPlane = camera->nearClipPlane;
    _awakeFarClipPlane = camera->farClipPlane;
}

void ClipPlaneOptimizer::OnEnable() {
    UpdateRendererList();
}

void ClipPlaneOptimizer::OnDisable() {
    if (Engine::Camera* camera = _camera.get()) {
        camera->nearClipPlane = _awakeNearClipPlane;
        camera->farClipPlane = _awakeFarClipPlane;
    }
}

void ClipPlaneOptimizer::OnFrame() {
    // With 3, frames 3, 6 and 9 are fitted and those between keep the last planes. The values 0
    // and 1 skip the modulo, so 0 cannot divide and both fit in every frame.
    if (everyXFrame >= 2 && Engine::Time::FrameCount() % everyXFrame != 0) return;
    // Dropping comes before the empty test, so a list of nothing but destroyed renderers is
    // refilled in the same frame. While any live one remains, new renderers come in only through
    // the add methods or an explicit refill.
    DropDestroyedRenderers();
    if (Renderers.empty()) UpdateRendererList();
    FitClipPlanes();
}

void ClipPlaneOptimizer::DropDestroyedRenderers() {
    std::erase_if(Renderers, [](const Engine::Ref<Engine::Renderer>& r) { return r == nullptr; });
}

void ClipPlaneOptimizer::FitClipPlanes() {
    Engine::Camera* camera = _camera.get();
    if (camera == nullptr) return;
    // The wake planes go back before the frustum is computed. Otherwise a renderer beyond the last
    // fitted range would fail the frustum test and could not widen the range again. They also
    // remain in force when no renderer qualifies.
    camera->nearClipPlane = _awakeNearClipPlane;
    camera->farClipPlane = _awakeFarClipPlane;
    if (Renderers.empty()) return;

    camera->CalculateFrustumPlanes(_planes);
    const Engine::Vector3 p = camera->transform().Position();
    const Engine::Vector3 f = camera->transform().Forward();
    const Engine::Vector3 farPoint = p + f * _awakeFarClipPlane;

    float minSq = std::numeric_limits<float>::max();
    float maxSq = std::numeric_limits<float>::lowest();
    bool found = false;
    for (const Engine::Ref<Engine::Renderer>& ref : Renderers) {
        const Engine::Renderer* r = ref.get();
        if (r == nullptr || !r->isVisible()) continue;
        const Engine::Bounds box = r->bounds();
        if (!Engine::Frustum::TestPlanesAABB(_planes, box)) continue;
        const Engine::Vector3 mn = box.min();
        const Engine::Vector3 mx = box.max();
        // Clamping gives the box's closest point to the camera and its closest point to the far
        // end of the view axis. With the camera at the origin looking along +z, a wake far plane
        // of 100 and a box on the axis from z = 4 to 9, the distances are 4 and 9. A camera inside
        // the box gets a near distance of 0.
        const Engine::Vector3 a = glm::clamp(p, mn, mx);
        const Engine::Vector3 b = glm::clamp(farPoint, mn, mx);
        // Squared lengths of the projections onto the view direction.
        const float along = glm::dot(a - p, f);
        const float alongFar = glm::dot(b - p, f);
        minSq = std::min(minSq, along * along);
        maxSq = std::max(maxSq, alongFar * alongFar);
        found = true;
    }
    if (!found) return;

    // The factors widen the range by about half a percent at each end: 4 becomes about 3.98 and 9
    // about 9.05.
    float nearPlane = std::sqrt(minSq * 0.99f);
    float farPlane = std::sqrt(maxSq / 0.99f);
    float k = nearPlane < 1.0f ? SMALL_VALUE_ROUND_FACTOR : BIG_VALUE_ROUND_FACTOR;
    // Near rounds down and far rounds up, so rounding never cuts into a box. In steps of 0.2, 3.98
    // becomes 3.8 and 9.05 becomes 9.2.
    nearPlane = std::floor(nearPlane * k) / k;
    k = farPlane < 1.0f ? SMALL_VALUE_ROUND_FACTOR : BIG_VALUE_ROUND_FACTOR;
    farPlane = std::ceil(farPlane * k) / k;
    // Needed because rounding down can reach 0, as it does for 0.05.
    nearPlane = std::max(nearPlane, _awakeNearClipPlane);
    // The 1.3 ratio is applied last and so wins over the wake far plane: a near plane of 90 with a
    // wake far plane of 100 gives 117. It keeps far beyond near even for a very thin box.
    farPlane = std::max(nearPlane * 1.3f, std::min(farPlane, _awakeFarClipPlane));
    camera->nearClipPlane = nearPlane;
    camera->farClipPlane = farPlane;
}

void ClipPlaneOptimizer::TryToAdd(Engine::Component* c) {
    if (c == nullptr) return;
    for (Engine::Renderer* r : c->GetComponentsInChildren<Engine::Renderer>(true)) Add(r);
}

void ClipPlaneOptimizer::TryToRemove(Engine::Component* c) {
    if (c == nullptr) return;
    for (Engine::Renderer* r : c->GetComponentsInChildren<Engine::Renderer>(true)) Remove(r);
}

void ClipPlaneOptimizer::Add(Engine::Renderer* r) {
    if (r == nullptr) return;
    if (std::any_of(Renderers.begin(), Renderers.end(),
                    [&](const auto& e) { return e.get() == r; }))
        return;
    Renderers.emplace_back(r);
}

void ClipPlaneOptimizer::Remove(Engine::Renderer* r) {
    if (r == nullptr) return;
    std::erase_if(Renderers, [&](const Engine::Ref<Engine::Renderer>& e) { return e.get() == r; });
}

void ClipPlaneOptimizer::UpdateRendererList() {
    // A refill starts from nothing, so renderers added by hand are lost unless they are in the
    // active scene.
    Renderers.clear();
    Engine::Scene* scene = Engine::Runtime::Current().scenes().GetActiveScene();
    if (scene == nullptr) return;
    for (Engine::SceneObject* root : scene->GetRootObjects()) {
        for (Engine::Renderer* r : root->GetComponentsInChildren<Engine::Renderer>(true)) {
            // No duplicate check is needed, since the list starts empty and each object lies under
            // one root.
            Renderers.emplace_back(r);
        }
    }
}

void ClipPlaneOptimizer::PrintRendererList() {
    std::string text = "ClipRenderers:\n";
    for (const Engine::Ref<Engine::Renderer>& r : Renderers) {
        // Renderers destroyed since the last fitting frame can still be listed, and they are
        // skipped here.
        if (const Engine::Renderer* renderer = r.get()) text += renderer->objectName() + "\n";
    }
    Engine::Log::Info(text, this);
}

}  // namespace CameraHelper
