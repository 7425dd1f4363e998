/*
 * Moves, scales and colours a gaze-sensitive point and keeps a stalk line drawn to it. Two tween
 * handles run independently: the show and hide sequence drives this object's own position and
 * scale, while the gaze tween drives the scale of its first child, so a gaze change does not
 * interrupt a show. The line has no tween of its own; its end is re-read from the local position
 * in the frame callback. Enabling is part of the state: a finished hide disables the component,
 * and a show has to cancel a pending hide before anything else.
 */
#include "ar_items/InteractionPoint.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace AugmentedReality::Poi {

namespace {
constexpr float kGazeDuration = 0.1f;
constexpr float kShowHideDuration = 0.25f;
}  // namespace

void InteractionPoint::DeclareFields(Engine::FieldSet<InteractionPoint>& f) {
    f("imageUrl", &InteractionPoint::imageUrl)("imageOverride", &InteractionPoint::imageOverride);
    f("activeScale", &InteractionPoint::activeScale)("passiveScale",
                                                     &InteractionPoint::passiveScale);
    f("activeColor", &InteractionPoint::activeColor)("passiveColor",
                                                     &InteractionPoint::passiveColor);
    f("lineRenderer", &InteractionPoint::lineRenderer)("lineWidth", &InteractionPoint::lineWidth);
    f("hideLine", &InteractionPoint::hideLine);
}

// The hide sequence ends in a callback that captures this, and both tweens write to transforms, so
// neither may outlive the component.
InteractionPoint::~InteractionPoint() {
    _showHideAnimation.Kill();
    _gazeAnimation.Kill();
}

void InteractionPoint::OnCreate() {
    Engine::Transform& own = transform();
    // Has to be read before a hide moves the object to zero, because Show uses it as its
    // destination.
    _originalLocalPosition = own.LocalPosition();
    if (own.ChildCount() > 0) {
        _visualTransform = own.GetChild(0);
        _visualRenderer.Reset(
            _visualTransform->sceneObject()->GetComponent<Engine::MeshRenderer>());
    }
    if (_visualTransform == nullptr || !_visualRenderer) {
        Engine::Log::Warning(
            "InteractionPoint: the first child with a mesh renderer (the visual) is missing", this);
    }
    Engine::LineRenderer* line = lineRenderer.get();
    if (line == nullptr) {
        Engine::Log::Warning("InteractionPoint: no stalk line renderer is set", this);
    } else if (!hideLine) {
        line->startWidth = lineWidth;
        line->endWidth = lineWidth;
    }
}

void InteractionPoint::OnEnable() {
    // The points are refreshed before the line is switched on, so it does not reappear with the
    // ends it had when the component was disabled.
    UpdateLinePoints();
    if (Engine::LineRenderer* line = lineRenderer.get()) line->SetEnabled(!hideLine);
}

void InteractionPoint::OnDisable() {
    if (Engine::LineRenderer* line = lineRenderer.get()) line->SetEnabled(false);
}

void InteractionPoint::OnFrame() {
    UpdateLinePoints();
}

void InteractionPoint::UpdateLinePoints() {
    Engine::LineRenderer* line = lineRenderer.get();
    if (line == nullptr || hideLine) return;
    if (line->positionCount() < 2) line->SetPositionCount(2);
    const Engine::Vector3 ends[2] = {Engine::Vector3(0.0f), transform().LocalPosition()};
    for (int i = 0; i < 2; ++i) {
        // Compared first, so that a resting point writes nothing to the line.
        if (line->GetPosition(i) != ends[i]) line->SetPosition(i, ends[i]);
    }
}

void InteractionPoint::UpdateLineWidth(bool selected) {
    Engine::LineRenderer* line = lineRenderer.get();
    if (line == nullptr || hideLine) return;
    // With a scale of 1 and a lineWidth of 0.01 the stalk runs from 0.0075 to 0.01 at rest and
    // from 0.005 to 0.02 while gazed, so it flares toward the point.
    const float w = _actualScale * lineWidth;
    line->startWidth = selected ? 0.5f * w : 0.75f * w;
    line->endWidth = selected ? 2.0f * w : w;
}

void InteractionPoint::GazeOn() {
    // A gaze-off tween may still be shrinking the visual; it is stopped so that two tweens do not
    // write the same scale.
    _gazeAnimation.Kill();
    if (_visualTransform != nullptr) {
        _gazeAnimation = Tween::Scale(*_visualTransform, activeScale, kGazeDuration)
                             .SetEase(Tween::Ease::InCubic);
    }
    SetVisualColor(activeColor);
    UpdateLineWidth(true);
    if (Engine::LineRenderer* line = lineRenderer.get()) line->endColor = activeColor;
}

void InteractionPoint::GazeOff() {
    _gazeAnimation.Kill();
    if (_visualTransform != nullptr) {
        _gazeAnimation = Tween::Scale(*_visualTransform, passiveScale, kGazeDuration)
                             .SetEase(Tween::Ease::InCubic);
    }
    UpdateLineWidth(false);
    SetVisualColor(passiveColor);
    if (Engine::LineRenderer* line = lineRenderer.get()) line->endColor = passiveColor;
}

void InteractionPoint::SetVisualColor(const Engine::Color& color) {
    // Stored even without a renderer; OnOwnMaterialsRestored reads it to colour the material
    // again.
    _gazeColor = color;
    if (Engine::MeshRenderer* r = _visualRenderer.get()) r->material().SetColor(color);
}

void InteractionPoint::OnOwnMaterialsRestored() {
    if (_gazeColor) {
        if (Engine::MeshRenderer* r = _visualRenderer.get()) r->material().SetColor(*_gazeColor);
    }
}

void InteractionPoint::UpdateScale(float scale) {
    _actualScale = scale;
    UpdateLineWidth(false);
}

void InteractionPoint::Show() {
    // Stops a running hide, whose closing callback would otherwise disable the component after it
    // was shown.
    _showHideAnimation.Kill();
    // A component caught halfway through a hide is still enabled and grows on from its current
    // pose.
    if (!enabled()) {
        Hide(true);
        SetEnabled(true);
    }
    Engine::Transform& own = transform();
    Tween::Sequence s = Tween::Manager::Current().CreateSequence();
    s.SetTarget(static_cast<const Engine::Object*>(this));
    // Move and growth both start at 0, so they run side by side and end together at 0.25 s.
    s.Insert(0.0f, Tween::LocalMove(own, _originalLocalPosition, kShowHideDuration)
                       .SetEase(Tween::Ease::InCubic));
    s.Insert(0.0f, Tween::Scale(own, 1.0f, kShowHideDuration).SetEase(Tween::Ease::InCubic));
    _showHideAnimation = s;
}

void InteractionPoint::Hide(bool immediate) {
    _showHideAnimation.Kill();
    Engine::Transform& own = transform();
    if (immediate) {
        own.SetLocalPosition(Engine::Vector3(0.0f));
        own.SetLocalScale(Engine::Vector3(0.0f));
        SetEnabled(false);
        return;
    }
    Tween::Sequence s = Tween::Manager::Current().CreateSequence();
    s.SetTarget(static_cast<const Engine::Object*>(this));
    s.Insert(0.0f, Tween::LocalMove(own, Engine::Vector3(0.0f), kShowHideDuration)
                       .SetEase(Tween::Ease::OutCubic));
    s.Insert(0.0f, Tween::Scale(own, 0.0f, kShowHideDuration).SetEase(Tween::Ease::OutCubic));
    // Appended behind the two parallel tweens, so it fires at 0.25 s. Disabling earlier would
    // switch the line off through OnDisable before the shrinking is over.
    s.AppendCallback([this] { SetEnabled(false); });
    _showHideAnimation = s;
}

}  // namespace AugmentedReality::Poi
