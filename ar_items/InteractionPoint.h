#pragma once
// The point of interest that opens a 360-degree panorama: a small visual (the object's
// first child, with a mesh renderer) that grows while gazed and takes the active colour,
// on a stalk line from the origin of its parent object to the point (in the parent's
// coordinates, so it grows and shrinks with the show and hide animations).
//
// Shown while the component is enabled. Hide ends with the component disabled; Show
// enables it again, first snapping it to zero position and scale when it was disabled,
// so that it always grows out of its parent's origin.
#include <memory>
#include <optional>
#include <string>

#include "ar_items/BasePoi.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureField.h"
#include "platform/tween/Tween.h"

namespace AugmentedReality::Poi {

class InteractionPoint : public BasePoi {
public:
    // Address of the panorama image, downloaded when no override is set: absolute, or a
    // path relative to the web application's address ("panoramas/church.jpg").
    std::string imageUrl;
    // A panorama shown directly, without a download.
    std::shared_ptr<Engine::Texture2D> imageOverride;
    float activeScale = 0.05f;
    float passiveScale = 0.02f;
    Engine::Color activeColor{23.0f / 255.0f, 93.0f / 255.0f, 168.0f / 255.0f, 1.0f};
    Engine::Color passiveColor = Engine::Color::White();
    Engine::Ref<Engine::LineRenderer> lineRenderer;
    float lineWidth = 0.01f;
    // The stalk line stays off and its points and widths are left alone (its end colour
    // still follows the gaze).
    bool hideLine = false;

    static void DeclareFields(Engine::FieldSet<InteractionPoint>& f);

    ~InteractionPoint() override;

    void GazeOn() override;
    void GazeOff() override;
    void Show() override;
    void Hide(bool immediate) override;
    void UpdateScale(float scale) override;
    // The gaze colour goes back on the visual's material.
    void OnOwnMaterialsRestored() override;

    Engine::Transform* VisualTransform() const { return _visualTransform; }
    Engine::MeshRenderer* VisualRenderer() const { return _visualRenderer.get(); }
    const Engine::Vector3& OriginalLocalPosition() const { return _originalLocalPosition; }
    float ActualScale() const { return _actualScale; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void UpdateLinePoints();
    void UpdateLineWidth(bool selected);
    void SetVisualColor(const Engine::Color& color);

    Tween::Handle _showHideAnimation;
    Tween::Handle _gazeAnimation;
    Engine::Vector3 _originalLocalPosition{0.0f};
    Engine::Transform* _visualTransform = nullptr;
    Engine::Ref<Engine::MeshRenderer> _visualRenderer;
    float _actualScale = 0.0f;
    // The colour of the last gaze on or off; none before the first.
    std::optional<Engine::Color> _gazeColor;
};

}  // namespace AugmentedReality::Poi
