#pragma once
// A test tool on the object of the device AR framework's components: gives every detected
// plane a colour of its own from the palette (fill at alpha 0.2, outline opaque), or hides
// planes behind an invisible material, and switches planes and feature points on and off
// together. It starts with both shown.
#include <memory>
#include <vector>

#include "ar_session/ColorGenerator.h"
#include "platform/ar/Planes.h"
#include "platform/ar/PointCloud.h"
#include "platform/ar/ReferencePoints.h"
#include "platform/ar/Session.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Material.h"

class ArSessionController : public Engine::Component {
public:
    // Reused to copy the plane manager's planes.
    static inline std::vector<Engine::AR::Plane*> Planes;

    std::shared_ptr<Engine::Material> PlaneFillMaterial;
    std::shared_ptr<Engine::Material> PlaneLineMaterial;
    std::shared_ptr<Engine::Material> PlaneInvisibleMaterial;

    static void DeclareFields(Engine::FieldSet<ArSessionController>& f) {
        f("PlaneFillMaterial", &ArSessionController::PlaneFillMaterial);
        f("PlaneLineMaterial", &ArSessionController::PlaneLineMaterial);
        f("PlaneInvisibleMaterial", &ArSessionController::PlaneInvisibleMaterial);
        f.Method("ToggleArEnvironmentVisibility",
                 &ArSessionController::ToggleArEnvironmentVisibility);
        f.Method("ShowAllPlanes", &ArSessionController::ShowAllPlanes);
        f.Method("HideAllPlanes", &ArSessionController::HideAllPlanes);
    }

    void ToggleArEnvironmentVisibility();
    // Colours every plane again, each with the palette's next colour.
    void ShowAllPlanes();
    void HideAllPlanes();

    bool showArEnvironment() const { return _showArEnvironment; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlanesAdded(const Engine::AR::PlaneList& planes);
    void ColorPlane(Engine::AR::Plane& plane);
    void HidePlane(Engine::AR::Plane& plane);

    Engine::Ref<Engine::AR::SessionOrigin> _sessionOrigin;
    Engine::Ref<Engine::AR::PointCloudManager> _pointCloudManager;
    Engine::Ref<Engine::AR::PlaneManager> _planeManager;
    Engine::Ref<Engine::AR::ReferencePointManager> _referencePointManager;
    Engine::Connection _planesAdded;
    ColorGenerator _colorGenerator;
    bool _showArEnvironment = true;
};
