/*
 * Turns the scene into an ordered stream of back-end calls, one frame per call of Render.
 * DrawShadowTextures runs first and fills receivers_, which Collect reads to decide which shadows
 * fall on a mesh. For each camera, RenderCamera picks and clears the target, Collect fills and
 * sorts the item lists, and Submit sends them on, with DrawLine building the strips for line
 * items. The lists are members shared by all cameras, so items hold only until the next Collect,
 * and their raw pointers need the renderers, meshes and materials to stay alive until then.
 */
#include "platform/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projector.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadowTargetDrawer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Skybox.h"

namespace Engine {
namespace {

// Maps clip space [-1, 1] to the texture square [0, 1] (z too).
const Matrix4x4& ClipToUv() {
    // Scales by 0.5, then adds 0.5: -1 becomes 0, 0 becomes 0.5 and 1 stays 1. Replacing the whole
    // last column also sets its w back to 1, which the diagonal constructor had made 0.5.
    static const Matrix4x4 m = [] {
        Matrix4x4 t(0.5f);
        t[3] = Vector4(0.5f, 0.5f, 0.5f, 1.0f);
        return t;
    }();
    return m;
}

const Mesh* MeshOf(Renderer& r) {
    if (auto* m = dynamic_cast<MeshRenderer*>(&r)) return m->drawnMesh().get();
    if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(&r)) return s->BakedMesh();
    return nullptr;
}

bool OnLayer(const LayerMask& mask, const Renderer& r) {
    return mask.Contains(r.sceneObject()->layer());
}

}  // namespace

DrawView MakeDrawView(const Camera& camera) {
    DrawView v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    const Transform& t = camera.transform();
    v.cameraPosition = t.Position();
    v.cameraForward = t.Forward();
    v.cameraRight = t.Right();
    v.cameraUp = t.Up();
    return v;
}

DrawLighting CurrentLighting() {
    DrawLighting l;
    l.ambient = RenderSettings::Current().ambientLight;
    if (Light* light = Light::MainDirectional()) {
        l.hasLight = true;
        l.direction = light->transform().Forward();
        l.color = light->EffectiveColor();
    }
    return l;
}

void FrameRenderer::Render(RenderBackend& backend, int width, int height) {
    stats_ = FrameStats();
    backend.BeginFrame(width, height);
    Graphics::ClearBlits();
    // The handler holds a reference to backend, so it is good only during this call; an empty one
    // replaces it before Render returns.
    Graphics::SetBlitHandler(
        [&backend](Texture* source, RenderTexture* destination, Material* material, int pass) {
            backend.Blit(source, destination, material, pass);
        },
        width, height);

    DrawShadowTextures(backend);

    Camera::AllCameras(cameras_);
    for (Camera* camera : cameras_) RenderCamera(backend, *camera, width, height);
    if (cameras_.empty()) {
        // Nothing draws the picture: the surface would keep the last one it was given (a
        // frozen frame, with the overlay drawn over it again and again). It is cleared.
        backend.SetTarget(nullptr);
        backend.Clear(true, true, Color(0.0f, 0.0f, 0.0f, 1.0f));
    }

    backend.SetTarget(nullptr);
    if (overlay_) overlay_->DrawOverlay(backend, width, height);
    backend.EndFrame();
    Graphics::SetBlitHandler({}, width, height);
    RenderTexture::EndFrameForPool();
}

// Redraws a projector's shadow texture only when its drawer is dirty, but records a Receiver
// either way, so a texture drawn in an earlier frame still falls on renderers in this one.
void FrameRenderer::DrawShadowTextures(RenderBackend& backend) {
    receivers_.clear();
    for (Projector* projector : Projector::AllEnabled()) {
        if (!projector->IsActiveAndEnabled()) continue;
        ShadowTargetDrawer* drawer = projector->GetComponent<ShadowTargetDrawer>();
        if (drawer == nullptr || !drawer->IsActiveAndEnabled()) continue;
        const Matrix4x4 viewProjection =
            projector->projectionMatrix() * projector->worldToProjectorMatrix();
        const std::shared_ptr<RenderTexture>& texture = drawer->shadowTexture();
        const Bounds reach = projector->ReachBounds();
        if (drawer->IsDirty()) {
            // Casters are taken whatever their depth; the reach only bounds the receivers.
            casters_.clear();
            const LayerMask casterLayers = drawer->EffectiveCasterLayers();
            for (Renderer* r : Renderer::AllEnabled()) {
                if (!r->IsActiveAndEnabled() || !OnLayer(casterLayers, *r)) continue;
                if (!projector->TakesCaster(r->bounds())) continue;
                const Mesh* mesh = MeshOf(*r);
                if (mesh == nullptr) continue;
                const Matrix4x4 model = r->transform().LocalToWorldMatrix();
                for (int s = 0; s < mesh->subMeshCount(); ++s)
                    casters_.push_back({mesh, s, nullptr, model, {}});
            }
            backend.DrawShadowCasters(*texture, casters_, viewProjection, drawer->shadowColor);
            drawer->Drawn();
            ++stats_.shadowRedraws;
        }
        if (projector->material)
            projector->material->SetTexture(ShaderProperty::ShadowTex(), texture);
        Receiver rec;
        rec.projector = projector;
        rec.drawer = drawer;
        rec.reach = reach;
        // Applied right to left: world to the projector's clip space, then to texture coordinates,
        // so a world position leads straight to its place in the shadow texture.
        rec.projection.worldToShadow = ClipToUv() * viewProjection;
        rec.projection.texture = texture.get();
        receivers_.push_back(rec);
    }
}

void FrameRenderer::RenderCamera(RenderBackend& backend, Camera& camera, int width, int height) {
    ++stats_.cameras;
    effects_.clear();
    for (const auto& c : camera.sceneObject()->Components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* e = dynamic_cast<ImageEffect*>(c.get())) effects_.push_back(e);
    }
    RenderTexture* picture =
        effects_.empty() ? nullptr : RenderTexture::GetTemporary(width, height, 24);
    backend.SetScreenTarget(nullptr);
    backend.SetTarget(picture);

    const DrawView view = MakeDrawView(camera);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: {
            // Colour is cleared even when a sky follows, so a camera whose Skybox is missing,
            // disabled or without a texture shows backgroundColor.
            backend.Clear(true, true, camera.backgroundColor);
            const Skybox* sky = camera.GetComponent<Skybox>();
            if (sky && sky->enabled() && sky->material && sky->material->mainTexture())
                backend.DrawSky(*sky->material, view);
            break;
        }
        case CameraClearFlags::SolidColor:
            backend.Clear(true, true, camera.backgroundColor);
            break;
        case CameraClearFlags::Depth:
            backend.Clear(false, true, camera.backgroundColor);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    Collect(camera, view);
    Submit(backend, view, CurrentLighting());

    if (picture != nullptr) {
        // Each effect draws into the next one's source; the last one into the surface.
        RenderTexture* source = picture;
        // With two effects, the first reads picture and writes a temporary A; the second reads A
        // and writes the surface (null), and then A is released. The loop leaves picture alone and
        // it is given back once afterwards, so no texture is released twice.
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            const bool last = i + 1 == effects_.size();
            RenderTexture* destination =
                last ? nullptr : RenderTexture::GetTemporary(width, height, 0);
            effects_[i]->OnRenderImage(*source, destination);
            if (source != picture) RenderTexture::ReleaseTemporary(source);
            source = destination;
        }
        RenderTexture::ReleaseTemporary(picture);
        backend.SetTarget(nullptr);
    }
}

// Fills opaque_, transparent_ and shadows_ for one camera, then sorts the two item lists. Items
// refer to shadows_ by index and count, because the vector may move its storage while it grows;
// Submit forms pointers once it is complete.
void FrameRenderer::Collect(Camera& camera, const DrawView& view) {
    opaque_.clear();
    transparent_.clear();
    shadows_.clear();
    FrustumPlanes planes;
    camera.CalculateFrustumPlanes(planes);
    for (Renderer* r : Renderer::AllEnabled()) {
        if (!r->IsActiveAndEnabled()) continue;
        if (!OnLayer(camera.cullingMask, *r)) continue;
        const Bounds b = r->bounds();
        if (!Frustum::TestPlanesAABB(planes, b)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.renderersDrawn;
        // Depth along the camera's forward axis, not straight-line distance: a centre 4 ahead and
        // 3 to the side gives 4, not 5.
        const float distance = glm::dot(b.center - view.cameraPosition, view.cameraForward);
        const auto& materials = r->sharedMaterials();

        if (dynamic_cast<LineRenderer*>(r) != nullptr) {
            if (materials.empty() || !materials[0]) continue;
            Item item;
            item.renderer = r;
            item.material = materials[0].get();
            // Raised to at least Transparent, so a line whose material has a lower queue does not
            // sort ahead of the transparent meshes.
            item.queue = std::max(item.material->renderQueue(), RenderQueue::Transparent);
            item.distance = distance;
            item.line = true;
            item.order = static_cast<std::uint32_t>(opaque_.size() + transparent_.size());
            transparent_.push_back(item);
            continue;
        }

        const Mesh* mesh = MeshOf(*r);
        if (mesh == nullptr) continue;
        // Projected shadows that fall on this renderer.
        const std::uint32_t shadowFirst = static_cast<std::uint32_t>(shadows_.size());
        for (const Receiver& rec : receivers_) {
            // At the cap the remaining receivers are dropped, so the order of
            // Projector::AllEnabled decides which shadows stay.
            if (shadows_.size() - shadowFirst >= static_cast<std::size_t>(kMaxShadowsPerDraw))
                break;
            if (OnLayer(rec.projector->ignoreLayers, *r)) continue;
            // Without this a caster would get its own silhouette projected onto it.
            if (OnLayer(rec.drawer->EffectiveCasterLayers(), *r)) continue;
            if (!rec.reach.Intersects(b)) continue;
            shadows_.push_back(rec.projection);
        }
        const std::uint32_t shadowCount = static_cast<std::uint32_t>(shadows_.size()) - shadowFirst;
        const int slots = std::min(static_cast<int>(materials.size()), mesh->subMeshCount());
        for (int s = 0; s < slots; ++s) {
            const Material* material = materials[static_cast<std::size_t>(s)].get();
            if (material == nullptr) continue;
            // The sum grows by one with each item added to either list, so order is unique within
            // a camera, and std::sort, which is not stable, still puts ties in a fixed order.
            const auto order = static_cast<std::uint32_t>(opaque_.size() + transparent_.size());
            Item item{r,        mesh,        material,    s,     material->renderQueue(),
                      distance, shadowFirst, shadowCount, false, order};
            (material->IsTransparent() ? transparent_ : opaque_).push_back(item);
        }
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    // Far before near, since blending needs what lies behind to be in the target already. The
    // queue still comes first: a far item in a higher queue is drawn after a near one in a lower
    // queue.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
}

void FrameRenderer::Submit(RenderBackend& backend, const DrawView& view,
                           const DrawLighting& lighting) {
    lastOrder_.clear();
    for (const std::vector<Item>* list : {&opaque_, &transparent_}) {
        for (const Item& item : *list) {
            ++stats_.drawItems;
            lastOrder_.push_back(item.renderer);
            if (item.line) {
                DrawLine(backend, static_cast<LineRenderer&>(*item.renderer), *item.material, view);
                continue;
            }
            MeshDraw draw;
            draw.mesh = item.mesh;
            draw.subMesh = item.subMesh;
            draw.material = item.material;
            draw.model = item.renderer->transform().LocalToWorldMatrix();
            // Points into shadows_, so that vector must not change before DrawMesh returns.
            draw.shadows = std::span<const ShadowProjection>(shadows_.data() + item.shadowFirst,
                                                             item.shadowCount);
            backend.DrawMesh(draw, view, lighting);
        }
    }
}

// Builds a ribbon turned to the camera: two vertices per point, pushed apart at right angles to
// both the line and the direction to the camera, and a quad between neighbouring pairs. The model
// matrix is applied here, so the vertices are in world space.
void FrameRenderer::DrawLine(RenderBackend& backend, LineRenderer& line, const Material& material,
                             const DrawView& view) {
    const int n = line.positionCount();
    if (n < 2) return;
    lineVertices_.clear();
    lineIndices_.clear();
    const Matrix4x4 model =
        line.useWorldSpace ? Matrix4x4(1.0f) : line.transform().LocalToWorldMatrix();
    // A loop repeats its first point to close the gap. With n = 4 there are 5 points: i = 4 wraps
    // to index 0, with neighbours 3 and 1 just as at i = 0, so both ends meet at the same angle.
    const int points = line.loop ? n + 1 : n;
    auto point = [&](int i) {
        return Math::MultiplyPoint3x4(model, line.positions[static_cast<std::size_t>(i % n)]);
    };
    for (int i = 0; i < points; ++i) {
        const Vector3 p = point(i);
        // The direction along the line at the point: between its neighbours.
        const Vector3 prev = (i > 0 || line.loop) ? point((i - 1 + n) % n) : p;
        const Vector3 next = (i + 1 < points || line.loop) ? point(i + 1) : p;
        Vector3 along = next - prev;
        // Neighbours on the same spot give no direction, as when a line doubles back on itself.
        // The threshold is on the squared length.
        if (glm::dot(along, along) < 1e-12f) along = view.cameraRight;
        Vector3 toCamera = view.cameraPosition - p;
        Vector3 side = glm::cross(along, toCamera);
        const float len = glm::length(side);
        // The cross product vanishes when the line points straight at the camera or the camera
        // sits on the point; dividing by that length would give NaN.
        side = len > 1e-9f ? side / len : view.cameraUp;
        // Goes by point index, not by length: 5 points give 0, 0.25, 0.5, 0.75 and 1 however
        // unevenly they are spaced.
        const float t = points > 1 ? static_cast<float>(i) / static_cast<float>(points - 1) : 0.0f;
        const float half = line.WidthAt(t) * 0.5f;
        const Color32 c = Color32::From(line.ColorAt(t));
        lineVertices_.push_back({p - side * half, c, {t, 0.0f}});
        lineVertices_.push_back({p + side * half, c, {t, 1.0f}});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1. For i = 1, k is 2 and the triangles are 0, 1, 3
            // and 0, 3, 2, which fill the quad between points 0 and 1.
            const auto k = static_cast<std::uint32_t>(i * 2);
            lineIndices_.insert(lineIndices_.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
        }
    }
    backend.DrawLineStrip(lineVertices_, lineIndices_, material, view);
}

}  // namespace Engine
