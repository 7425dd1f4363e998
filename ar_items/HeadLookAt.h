#pragma once
// Turns a story character's head toward a target through its animator's look-at pass:
// the AR camera (the user) by default, `overwriteTarget` while that is set. With
// `followSpeaker`, a character whose lip-sync starts playing makes the other heads under
// the same root look at its head. The look-at point follows its target by a small
// fraction per pass (swinging about the world origin) and the weight eases in and out.
//
// The heads under one root form a group, kept per runtime: the first head created under
// a root fills it with every head on that root and its active descendants, in hierarchy
// order; a later head under the same root joins it when created; every head leaves when
// destroyed. So a head never reaches the heads of a scene that has been unloaded.
#include <optional>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/lipsync/LipSync.h"
#include "platform/math/Math.h"

namespace CharacterHelper {

class HeadLookAt : public Engine::Component, public Engine::AnimatorIKReceiver {
public:
    static constexpr const char* HEAD_BONE_NAME = "mixamorig:Head";
    static constexpr float OVERWRITE_FOLLOW_FACTOR = 0.03f;
    static constexpr float CAMERA_FOLLOW_FACTOR = 0.05f;
    static constexpr float WEIGHT_SMOOTH_PARAMETER = 0.1f;  // a step of 2.8 % per pass

    Engine::TransformRef overwriteTarget;
    bool followCam = true;
    bool followSpeaker = false;

    static void DeclareFields(Engine::FieldSet<HeadLookAt>& f) {
        f("overwriteTarget", &HeadLookAt::overwriteTarget)("followCam", &HeadLookAt::followCam);
        f("followSpeaker", &HeadLookAt::followSpeaker);
    }

    void OnAnimatorIK(int layerIndex) override;

    // The heads of this head's group that are still alive, in group order.
    std::vector<HeadLookAt*> AllHeadsWithSameRoot() const;

    Engine::Transform* HeadBone() const { return _myHeadBone.get(); }
    const std::optional<Engine::Vector3>& TargetPosition() const { return _targetPosition; }
    float TargetWeight() const { return _targetWeight; }
    bool StartedFollowing() const { return _startedFollowing; }

    // a turned toward b by the fraction f of the angle between them (both taken as
    // directions from the origin), its length moved by f toward b's; a straight step
    // where the angle is undefined (a near-zero vector) or the turn has no unique way
    // (opposite directions).
    static Engine::Vector3 SphericalStep(const Engine::Vector3& a, const Engine::Vector3& b,
                                         float f);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Animator> _animator;
    std::optional<Engine::Vector3> _targetPosition;
    float _targetWeight = 0.0f;
    Engine::TransformRef _arCameraTransform;
    Engine::TransformRef _myHeadBone;
    Engine::Ref<Engine::LipSync> _thisLipSync;
    bool _startedFollowing = false;
};

}  // namespace CharacterHelper
