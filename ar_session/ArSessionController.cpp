/*
 * Looks up the AR managers on its own object at creation, listens for new planes while enabled,
 * and gives each plane either coloured or invisible materials. One flag decides how new planes are
 * treated, and the toggle flips it before going over the planes already there. Both bulk methods
 * refill the same static list from the plane manager before walking it.
 */
#include "ar_session/ArSessionController.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"

void ArSessionController::OnCreate() {
    _sessionOrigin.Reset(GetComponent<Engine::AR::SessionOrigin>());
    _pointCloudManager.Reset(GetComponent<Engine::AR::PointCloudManager>());
    _planeManager.Reset(GetComponent<Engine::AR::PlaneManager>());
    _referencePointManager.Reset(GetComponent<Engine::AR::ReferencePointManager>());
    if (!_planeManager)
        Engine::Log::Warning("ArSessionController: no plane manager on the object", this);
}

void ArSessionController::OnEnable() {
    if (Engine::AR::PlaneManager* manager = _planeManager.get()) {
        // The listener captures `this`, so the connection is kept and cut again in OnDisable.
        _planesAdded = manager->planesAdded.AddListener(
            [this](const Engine::AR::PlaneList& planes) { OnPlanesAdded(planes); });
    }
}

void ArSessionController::OnDisable() {
    _planesAdded.Disconnect();
}

void ArSessionController::OnPlanesAdded(const Engine::AR::PlaneList& planes) {
    for (const Engine::Ref<Engine::AR::Plane>& ref : planes) {
        Engine::AR::Plane* plane = ref.get();
        if (plane == nullptr) continue;
        if (_showArEnvironment) {
            ColorPlane(*plane);
        } else {
            HidePlane(*plane);
        }
    }
}

void ArSessionController::ColorPlane(Engine::AR::Plane& plane) {
    auto* fill = plane.GetComponent<Engine::MeshRenderer>();
    auto* line = plane.GetComponent<Engine::LineRenderer>();
    // The shared materials go on first, so that the fill colour set further down lands on the fill
    // material and not on the one the plane came with.
    if (fill != nullptr) fill->SetSharedMaterial(PlaneFillMaterial);
    if (line != nullptr) line->SetSharedMaterial(PlaneLineMaterial);
    Engine::Color c = _colorGenerator.GetNext();
    if (line != nullptr) {
        line->startColor = c;
        line->endColor = c;
    }
    if (fill != nullptr && fill->sharedMaterial()) {
        // Alpha drops only after the outline has taken its copy of the colour, so the outline
        // keeps the palette's alpha.
        c.a = 0.2f;
        fill->material().SetColor(c);
    }
}

void ArSessionController::HidePlane(Engine::AR::Plane& plane) {
    if (auto* fill = plane.GetComponent<Engine::MeshRenderer>())
        fill->SetSharedMaterial(PlaneInvisibleMaterial);
    if (auto* line = plane.GetComponent<Engine::LineRenderer>())
        line->SetSharedMaterial(PlaneInvisibleMaterial);
}

void ArSessionController::ToggleArEnvironmentVisibility() {
    _showArEnvironment = !_showArEnvironment;
    if (Engine::AR::PointCloudManager* manager = _pointCloudManager.get()) {
        if (Engine::AR::PointCloud* cloud = manager->pointCloud.get())
            cloud->sceneObject()->SetActive(_showArEnvironment);
    }
    if (_showArEnvironment) {
        ShowAllPlanes();
    } else {
        HideAllPlanes();
    }
}

void ArSessionController::ShowAllPlanes() {
    // The list is static, so every instance shares it. Clearing it first means that without a
    // manager the loop walks nothing instead of pointers from an earlier call. The flag is not
    // touched: planes added after a direct call still follow the flag.
    Planes.clear();
    if (Engine::AR::PlaneManager* manager = _planeManager.get()) manager->GetPlanes(Planes);
    for (Engine::AR::Plane* plane : Planes) ColorPlane(*plane);
}

void ArSessionController::HideAllPlanes() {
    Planes.clear();
    if (Engine::AR::PlaneManager* manager = _planeManager.get()) manager->GetPlanes(Planes);
    for (Engine::AR::Plane* plane : Planes) HidePlane(*plane);
}
