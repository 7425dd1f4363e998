#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Engine {
namespace {

std::vector<Renderer*>& Enabled() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

// The visibility pass is hooked into each runtime once.
struct VisibilityPass {};

void EnsureVisibilityPass() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return;
    runtime->Service<VisibilityPass>([runtime] {
        runtime->AddHook(FramePhase::Render, [] { Renderer::UpdateVisibility(); });
        return std::make_shared<VisibilityPass>();
    });
}

}  // namespace

Renderer::~Renderer() {
    std::erase(Enabled(), this);
}

void Renderer::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
    EnsureVisibilityPass();
}

void Renderer::OnDisable() {
    std::erase(Enabled(), this);
    visible_ = false;
}

Bounds Renderer::bounds() const {
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    const Vector3 c = Math::MultiplyPoint3x4(m, boundsCenter);
    const Vector3 e = boundsSize * 0.5f;
    // Extents of the turned and scaled box along each world axis.
    Vector3 extents(0.0f);
    for (int row = 0; row < 3; ++row) {
        extents[row] =
            std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    }
    Bounds b;
    b.center = c;
    b.extents = extents;
    return b;
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    if (!shared_) {
        shared_ =
            std::make_shared<Material>(materialData.name, materialData.color, materialData.shader);
    }
    return shared_;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    ownCopy_ = false;
}

Material& Renderer::material() {
    if (!ownCopy_) {
        auto copy = std::make_shared<Material>(*sharedMaterial());
        copy->SetName(copy->name() + " (Instance)");
        shared_ = std::move(copy);
        ownCopy_ = true;
    }
    return *shared_;
}

void Renderer::UpdateVisibility() {
    struct View {
        LayerMask mask;
        FrustumPlanes planes;
    };
    std::vector<View> views;
    for (Camera* camera : Camera::allCameras()) {
        views.push_back({camera->cullingMask, camera->CalculateFrustumPlanes()});
    }
    for (Renderer* r : Enabled()) {
        if (!r->IsActiveAndEnabled()) {
            r->visible_ = false;
            continue;
        }
        const int layer = r->sceneObject()->layer();
        const Bounds b = r->bounds();
        r->visible_ = std::any_of(views.begin(), views.end(), [&](const View& v) {
            return v.mask.Contains(layer) && Frustum::TestPlanesAABB(v.planes, b);
        });
    }
}

void RegisterRenderTypes(TypeRegistry& registry) {
    if (registry.Find(typeid(Camera)) == nullptr) registry.Register<Camera>("Camera");
    if (registry.Find(typeid(Renderer)) == nullptr) registry.Register<Renderer>("Renderer");
    if (registry.Find(typeid(MeshRenderer)) == nullptr)
        registry.Register<MeshRenderer, Renderer>("MeshRenderer");
}

}  // namespace Engine
