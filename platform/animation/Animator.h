#pragma once
// A character's animator: layers, the head bone it can turn, and the look-at goal of its
// inverse-kinematics pass. Every frame, in the runtime's Animator phase (see
// platform/engine/Runtime.h), the animator system runs for each enabled animator:
//   1. the animation step: the head bone goes back to its animated pose (the rest pose
//      it had when the animator was created; no clips are played here) and the look-at
//      goal is cleared (weight 0);
//   2. the inverse-kinematics pass: once for each layer whose `ikPass` is on, in layer
//      order, OnAnimatorIK(layerIndex) on every component of the animator's object that
//      is an AnimatorIKReceiver (in component order) and is enabled; they set the goal
//      with SetLookAtPosition and SetLookAtWeight;
//   3. the goal is applied: with a weight above 0, the head bone turns from its animated
//      pose toward the look-at position (its forward, +z, to the point) by that weight.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

struct AnimatorLayer {
    std::string name = "Base Layer";
    float weight = 1.0f;
    bool ikPass = false;
    static void DeclareFields(FieldSet<AnimatorLayer>& f) {
        f("name", &AnimatorLayer::name)("weight", &AnimatorLayer::weight);
        f("ikPass", &AnimatorLayer::ikPass);
    }
};

// Implemented by components that take part in their animator's inverse-kinematics pass.
class AnimatorIKReceiver {
public:
    virtual void OnAnimatorIK(int layerIndex) = 0;

protected:
    ~AnimatorIKReceiver() = default;
};

class Animator : public Component {
public:
    std::vector<AnimatorLayer> layers{AnimatorLayer{}};
    TransformRef head;  // the bone the look-at turns; none: the goal is only recorded

    static void DeclareFields(FieldSet<Animator>& f) {
        f("layers", &Animator::layers)("head", &Animator::head);
    }

    int layerCount() const { return static_cast<int>(layers.size()); }

    // The look-at goal; only meaningful inside the inverse-kinematics pass, where it is
    // set, and after it (until the next frame's animation step).
    void SetLookAtPosition(const Vector3& worldPosition) { lookAtPosition_ = worldPosition; }
    void SetLookAtWeight(float weight) { lookAtWeight_ = Math::Clamp01(weight); }
    const Vector3& lookAtPosition() const { return lookAtPosition_; }
    float lookAtWeight() const { return lookAtWeight_; }

    // One frame of the animator (the animator system calls it; see above).
    void Evaluate();

protected:
    void OnCreate() override;

private:
    Quaternion headRestLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<SceneObject> restOf_;  // the bone whose rest pose is kept
    Vector3 lookAtPosition_{0.0f};
    float lookAtWeight_ = 0.0f;
};

}  // namespace Engine
