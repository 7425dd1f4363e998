/*
 * Keeps the renderers' place in their render world, their materials and meshes, and decides each
 * frame which of them some camera can see. The first enabling in a runtime hooks the visibility
 * pass into its render phase; the pass tests each listed renderer's world box against the cameras'
 * frustums and stores the answer in the renderer. Materials are made from the serialized data on
 * first use, and a slot is copied when someone asks for a material of the renderer's own. Meshes
 * load when first asked for and again when their name changes.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShadowTargetDrawer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Skybox.h"

namespace Engine {
namespace {

// The visibility pass is hooked into each runtime once.
struct VisibilityPass {};

void EnsureVisibilityPass() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) return;
    // The service is only a marker: its factory adds the hook, so a runtime that already has the
    // marker gets no second one.
    runtime->Service<VisibilityPass>([runtime] {
        runtime->AddHook(FramePhase::Render, [] { Renderer::UpdateVisibility(); });
        return std::make_shared<VisibilityPass>();
    });
}

Material& MakeOwn(std::shared_ptr<Material>& slot) {
    // Copies the material itself, not the pointer, so that edits stay off the one other renderers
    // share. An empty slot gets a default material.
    auto copy = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    copy->SetName(copy->name() + " (Instance)");
    slot = std::move(copy);
    return *slot;
}

}  // namespace

Renderer::~Renderer() {
    Leave(world_, &RenderWorld::renderers, this);
}

void Renderer::OnEnable() {
    Enlist(world_, &RenderWorld::renderers, this);
    EnsureVisibilityPass();
}

void Renderer::OnDisable() {
    Leave(world_, &RenderWorld::renderers, this);
    // The pass walks the enabled list only, so without this a disabled renderer would keep its
    // last answer.
    visible_ = false;
}

const std::vector<Renderer*>& Renderer::AllEnabled() {
    return RenderWorld::Current().renderers;
}

Bounds Renderer::bounds() const {
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    const Bounds local = localBounds();
    const Vector3 c = Math::MultiplyPoint3x4(m, local.center);
    const Vector3 e = local.extents;
    // Extents of the turned and scaled box along each world axis.
    Vector3 extents(0.0f);
    for (int row = 0; row < 3; ++row) {
        // m[column][row] is glm's order. The absolute values keep turned axes from cancelling out:
        // a box with extents 1 turned 45° about y gets 0.707 + 0.707 = 1.414 along x.
        extents[row] =
            std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    }
    Bounds b;
    b.center = c;
    b.extents = extents;
    return b;
}

void Renderer::EnsureMaterials() const {
    if (materialsMade_) return;
    // Set once, so later changes to materialData or materialsData do not replace materials already
    // handed out or set.
    materialsMade_ = true;
    if (!materialsData.empty()) {
        shared_ = materialsData;
    } else {
        shared_ = {materialData.Make()};
    }
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    EnsureMaterials();
    // SetSharedMaterials may have left the list empty; callers still need a front element to refer
    // to.
    if (shared_.empty()) shared_.push_back(materialData.Make());
    return shared_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    EnsureMaterials();
    if (shared_.empty()) shared_.resize(1);
    shared_.front() = std::move(material);
    // The new material is shared again, so the next material() must copy it before anyone edits
    // it.
    if (!ownCopy_.empty()) ownCopy_.front() = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::sharedMaterials() const {
    EnsureMaterials();
    return shared_;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // Marks the materials as made, or the next EnsureMaterials would overwrite the given list with
    // the serialized one.
    materialsMade_ = true;
    shared_ = std::move(materials);
    ownCopy_.clear();
}

Material& Renderer::OwnCopy(std::size_t slot) {
    EnsureMaterials();
    if (shared_.size() <= slot) shared_.resize(slot + 1);
    if (ownCopy_.size() < shared_.size()) ownCopy_.resize(shared_.size(), false);
    // Copies at the first request only; later calls return the same copy, so earlier edits stay. A
    // null slot is filled even when it is marked as owned.
    if (!ownCopy_[slot] || !shared_[slot]) {
        MakeOwn(shared_[slot]);
        ownCopy_[slot] = true;
    }
    return *shared_[slot];
}

Material& Renderer::material() {
    return OwnCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    EnsureMaterials();
    for (std::size_t i = 0; i < shared_.size(); ++i) OwnCopy(i);
    return shared_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materialsMade_ = true;
    shared_ = std::move(materials);
    // The given materials count as the renderer's own, so material() returns these very objects
    // without copying them.
    ownCopy_.assign(shared_.size(), true);
}

void Renderer::UpdateVisibility() {
    RenderWorld& world = RenderWorld::Current();
    std::vector<RenderWorld::CameraView>& views = world.visibilityViews;
    std::vector<Camera*>& cameras = world.visibilityCameras;
    views.clear();
    Camera::AllCameras(cameras);
    for (Camera* camera : cameras) {
        views.push_back({camera->cullingMask, camera->CalculateFrustumPlanes()});
    }
    for (Renderer* r : world.renderers) {
        if (!r->IsActiveAndEnabled()) {
            r->visible_ = false;
            continue;
        }
        const int layer = r->sceneObject()->layer();
        const Bounds b = r->bounds();
        // One camera that draws the layer and whose frustum meets the box is enough. With no
        // cameras the answer is false for every renderer.
        r->visible_ =
            std::any_of(views.begin(), views.end(), [&](const RenderWorld::CameraView& v) {
                return v.mask.Contains(layer) && Frustum::TestPlanesAABB(v.planes, b);
            });
    }
}

// ---- MeshFilter and MeshRenderer ----------------------------------------------------------

const std::shared_ptr<Mesh>& MeshFilter::sharedMesh() const {
    if (!mesh.empty() && loadedName_ != mesh) {
        // Remembered before the load, so a name that fails is not tried again on every call but
        // only after the name changes.
        loadedName_ = mesh;
        mesh_ = RenderAssets::LoadMesh(mesh);
    }
    return mesh_;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    // With the name left in place, the next sharedMesh() would load it over the mesh just set.
    mesh.clear();
    loadedName_.clear();
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
    // A MeshFilter on the object wins over the renderer's own `mesh` name, even when the filter
    // has no mesh.
    if (MeshFilter* filter = GetComponent<MeshFilter>()) return filter->sharedMesh();
    if (mesh.empty()) return nullptr;
    if (ownName_ != mesh) {
        ownName_ = mesh;
        own_ = RenderAssets::LoadMesh(mesh);
    }
    return own_;
}

Bounds MeshRenderer::localBounds() const {
    if (MeshFilter* filter = GetComponent<MeshFilter>()) {
        if (const auto& m = filter->sharedMesh()) return m->bounds();
    }
    return Renderer::localBounds();
}

void RegisterRenderTypes(TypeRegistry& registry) {
    // Types already in the registry are skipped, so calling this again registers nothing twice. T
    // appears in no parameter and cannot be deduced, hence the explicit operator() calls below.
    auto once = [&registry]<class T, class Base = void>(const char* name) {
        if (registry.Find(typeid(T)) == nullptr) registry.Register<T, Base>(name);
    };
    once.operator()<Camera>("Camera");
    once.operator()<Renderer>("Renderer");
    once.operator()<MeshRenderer, Renderer>("MeshRenderer");
    once.operator()<MeshFilter>("MeshFilter");
    once.operator()<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
    once.operator()<LineRenderer, Renderer>("LineRenderer");
    once.operator()<Light>("Light");
    once.operator()<Projector>("Projector");
    once.operator()<ShadowTargetDrawer>("ShadowTargetDrawer");
    once.operator()<Skybox>("Skybox");
}

}  // namespace Engine
