/*
 * Moves the item between step 0 (dry) and step 1 (flooded) by driving a blend shape on the water
 * mesh and exchanging two markers. SetExperienceStep filters the requests, and ShowHideFlooding
 * either sets the end state at once or runs a sequence held in _tween. The water is handled as an
 * inverse weight from 0 (dry, mesh disabled) to 1 (flooded); an interrupted run is read back
 * through it, so the next one continues from the level reached.
 */
#include "ar_items/ARItemRiroza.h"

#include <algorithm>
#include <cmath>

#include "ar_session/ARControllerStackLoader.h"
#include "platform/core/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/tween/TransformTweens.h"

namespace AugmentedReality::Items {

namespace {
// Serves as the limit below which the water mesh is disabled and as the least remaining change
// worth animating.
constexpr float kVisibleWeight = 0.000001f;
// Has to equal the 0.7 * 100 in SetInverseBlendWeight01, because the getter divides by it to undo
// that step.
constexpr float kDryBlendWeight = 70.0f;
constexpr float kMarkerScaleDuration = 0.25f;
constexpr float kHopDuration = 0.25f;
constexpr float kHopHeight = 0.005f;
}  // namespace

void ARItemRiroza::DeclareFields(Engine::FieldSet<ARItemRiroza>& f) {
    f("_waterMesh", &ARItemRiroza::_waterMesh);
    f("_yourPositionJumpAnchor", &ARItemRiroza::_yourPositionJumpAnchor);
    f("_railwayBridgeJumpAnchor", &ARItemRiroza::_railwayBridgeJumpAnchor);
    f.Method("ToggleExperienceStep", &ARItemRiroza::ToggleExperienceStep);
}

// The sequence's callbacks capture this, so it must not outlive the item.
ARItemRiroza::~ARItemRiroza() {
    _tween.Kill();
}

void ARItemRiroza::OnCreate() {
    if (Engine::Transform* jump = _yourPositionJumpAnchor.get()) _yourPosition = jump->Parent();
    if (Engine::Transform* jump = _railwayBridgeJumpAnchor.get()) _railwayBridge = jump->Parent();
    if (!_yourPosition || !_railwayBridge) {
        Engine::Log::Warning("ARItemRiroza: a marker (the parent of a jump anchor) is missing",
                             this);
    }
    if (!_waterMesh) Engine::Log::Warning("ARItemRiroza: no water mesh is set", this);
    ARItemDefault::OnCreate();
}

void ARItemRiroza::OnFirstFrame() {
    // Without a camera the reference stays empty and FaceCamera leaves the markers as they are.
    if (Engine::Camera* camera = ARControllerStackLoader::GetArCamera())
        _cameraTransform = &camera->transform();
    ARItemDefault::OnFirstFrame();
}

void ARItemRiroza::InitAndHide() {
    SetExperienceStep(0, true);
    ARItemDefault::InitAndHide();
}

void ARItemRiroza::ToggleExperienceStep() {
    SetExperienceStep(_experienceStep == 0 ? 1 : 0, false);
}

// Only a found index is cached. A failed lookup is repeated on the next call, so a mesh assigned
// later is still picked up, while the warning appears once.
int ARItemRiroza::BlendshapeIndex() const {
    if (_blendshapeIndex >= 0) return _blendshapeIndex;
    const Engine::SkinnedMeshRenderer* water = _waterMesh.get();
    const Engine::Mesh* mesh = water != nullptr ? water->sharedMesh().get() : nullptr;
    _blendshapeIndex = mesh != nullptr ? mesh->GetBlendShapeIndex(BLENDSHAPE_NAME) : -1;
    if (_blendshapeIndex < 0 && !_warnedNoBlendShape) {
        _warnedNoBlendShape = true;
        Engine::Log::Warning("ARItemRiroza: the water mesh has no blend shape \"Normal\"", this);
    }
    return _blendshapeIndex;
}

void ARItemRiroza::SetExperienceStep(int newStep, bool immediate) {
    newStep = std::clamp(newStep, 0, 1);
    // A request for the current step is dropped, so an animation already heading there is not
    // restarted.
    if (newStep == _experienceStep) return;
    _experienceStep = newStep;
    ShowHideFlooding(newStep == 1, immediate);
}

// The shape weight runs against the water level: weight 1 gives 0, 0.5 gives 35 and 0 gives 70.
// The clamped value is also remembered, so the getter has an answer when the mesh or the shape is
// missing.
void ARItemRiroza::SetInverseBlendWeight01(float weight) {
    Engine::SkinnedMeshRenderer* water = _waterMesh.get();
    if (water != nullptr) water->SetEnabled(weight > kVisibleWeight);
    const float w = std::clamp(weight, 0.0f, 1.0f);
    _lastInverseWeight = w;
    const int index = BlendshapeIndex();
    if (water != nullptr && index >= 0)
        water->SetBlendShapeWeight(index, (1.0f - w) * 0.7f * 100.0f);
}

float ARItemRiroza::GetInverseBlendWeight01() const {
    const Engine::SkinnedMeshRenderer* water = _waterMesh.get();
    const int index = BlendshapeIndex();
    if (water == nullptr || index < 0) return _lastInverseWeight;
    // Reverses the setter: a shape weight of 35 reads as 1 - 35 / 70 = 0.5, and anything above 70
    // is clamped to 0.
    const float b = water->GetBlendShapeWeight(index);
    return std::clamp(1.0f - b / kDryBlendWeight, 0.0f, 1.0f);
}

void ARItemRiroza::ShowHideFlooding(bool isShow, bool immediate) {
    Engine::Transform* target = (isShow ? _yourPosition : _railwayBridge).get();
    Engine::Transform* other = (isShow ? _railwayBridge : _yourPosition).get();
    // The old run has to stop before the level is read, or it would go on writing the weight
    // against the new one.
    _tween.Kill();
    _tween = Tween::Handle();

    if (immediate) {
        if (other != nullptr) other->SetLocalScale(Engine::Vector3(0.0f));
        if (target != nullptr) target->SetLocalScale(Engine::Vector3(1.0f));
        SetInverseBlendWeight01(isShow ? 1.0f : 0.0f);
        return;
    }

    const float current = GetInverseBlendWeight01();
    // The time shrinks with the way left, and draining runs at twice the speed: flooding from 0.25
    // takes 0.75 of FLOODING_ANIMATION_TIME, draining from 0.5 takes 0.25 of it.
    const float remaining = isShow ? 1.0f - current : current;
    if (remaining < kVisibleWeight) return;
    const float duration =
        isShow ? remaining * FLOODING_ANIMATION_TIME : remaining * FLOODING_ANIMATION_TIME * 0.5f;
    Engine::Transform* jump = (isShow ? _yourPositionJumpAnchor : _railwayBridgeJumpAnchor).get();
    // A killed hop may have left the anchor partly turned; the spin has to begin from no rotation.
    if (jump != nullptr) jump->SetLocalRotation(Engine::Math::Identity());

    Tween::Manager& tweens = Tween::Manager::Current();
    Tween::Sequence s = tweens.CreateSequence();
    s.Insert(0.0f, tweens
                       .FromTo<float>(current, isShow ? 1.0f : 0.0f, duration,
                                      [this](const float& w) { SetInverseBlendWeight01(w); })
                       .SetEase(Tween::Ease::Linear));
    if (other != nullptr) s.Insert(0.0f, Tween::Scale(*other, 0.0f, kMarkerScaleDuration));
    // Steps placed before 0 by a short animation start at 0.
    if (target != nullptr)
        s.Insert(duration - 0.5f, Tween::Scale(*target, 1.0f, kMarkerScaleDuration));
    // For a duration of 2 s the marker grows from 1.5 to 1.75 s and the hop runs from 1.7 to 1.95
    // s, ending just before the water settles.
    if (jump != nullptr && target != nullptr) {
        // The landing point is the marker's world position at the time the sequence is built, so
        // the hop height is multiplied by the item's scale to match.
        s.Insert(duration - 0.3f, Tween::Jump(*jump, target->Position(),
                                              CurrentScale() * kHopHeight, 1, kHopDuration));
        // FastBeyond360 is needed for a full turn, since 360 degrees otherwise equals the starting
        // rotation and nothing would move.
        s.Insert(duration - 0.3f, Tween::LocalRotate(*jump, {0.0f, 360.0f, 0.0f}, kHopDuration,
                                                     Tween::RotateMode::FastBeyond360));
    }
    // Whichever way the sequence ends, the handle is cleared so that _tween does not go on
    // referring to a finished one.
    s.OnComplete([this] { _tween = Tween::Handle(); });
    s.OnKill([this] { _tween = Tween::Handle(); });
    _tween = s;
}

void ARItemRiroza::FaceCamera(Engine::Transform* marker) const {
    const Engine::Transform* camera = _cameraTransform.get();
    if (marker == nullptr || camera == nullptr) return;
    const Engine::Vector3 c = camera->Position();
    const Engine::Vector3 m = marker->Position();
    const Engine::Vector3 flat(c.x - m.x, 0.0f, c.z - m.z);
    // Right above the marker there is no heading to turn to.
    if (glm::dot(flat, flat) < 1e-10f) return;
    // Aiming at the marker's own height turns it about the vertical only: camera (1, 2, 0) and
    // marker (0, 0.5, 0) give the target (1, 0.5, 0).
    marker->LookAt({c.x, m.y, c.z});
}

// Both markers are turned, even the one shrunk to zero, so it already faces the camera when it
// grows back.
void ARItemRiroza::OnFrame() {
    if (IsIndicator()) return;
    FaceCamera(_yourPosition.get());
    FaceCamera(_railwayBridge.get());
}

}  // namespace AugmentedReality::Items
