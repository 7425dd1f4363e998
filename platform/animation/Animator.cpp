/*
 * Turns a head bone toward a goal that other components set each frame. Creating an animator
 * enrols it in a per-runtime system, whose hook calls Evaluate in the Animator phase. Evaluate
 * restores the rest pose, lets receivers write the goal, then blends toward it, so turns never
 * build up across frames.
 */
#include "platform/animation/Animator.h"

#include <exception>
#include <memory>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

namespace {

// Runs every enabled animator of a runtime in its Animator phase, in creation order.
class AnimatorSystem {
public:
    static AnimatorSystem& Of(Runtime& runtime) {
        return runtime.Service<AnimatorSystem>([&runtime] {
            auto system = std::make_shared<AnimatorSystem>();
            AnimatorSystem* raw = system.get();
            // The hook holds a bare pointer, so the runtime's service must outlive it.
            runtime.AddHook(FramePhase::Animator, [raw] { raw->Update(); });
            return system;
        });
    }
    void Add(Animator& a) {
        std::erase_if(animators_, [](const Ref<Animator>& r) { return r.get() == nullptr; });
        animators_.emplace_back(&a);
    }

private:
    void Update() {
        // Iterates a copy because a receiver may create an animator, and Add would then change the
        // list mid-loop; the newcomer first runs next frame.
        std::vector<Ref<Animator>> animators = animators_;
        for (const Ref<Animator>& ref : animators) {
            Animator* a = ref.get();
            if (a == nullptr || a->IsDestroyPending() || !a->IsActiveAndEnabled()) continue;
            a->Evaluate();
        }
    }
    std::vector<Ref<Animator>> animators_;
};

}  // namespace

void Animator::OnCreate() {
    AnimatorSystem::Of(Runtime::Current()).Add(*this);
}

void Animator::Evaluate() {
    // 1. Animation step.
    Transform* bone = head.get();
    if (bone != nullptr) {
        // The rest pose is captured when a bone is first seen here, and again if head changes.
        if (restOf_.get() != bone->sceneObject()) {
            restOf_.Reset(bone->sceneObject());
            headRestLocalRotation_ = bone->LocalRotation();
        }
        bone->SetLocalRotation(headRestLocalRotation_);
    }
    lookAtWeight_ = 0.0f;

    // 2. Inverse-kinematics pass.
    for (int layer = 0; layer < layerCount(); ++layer) {
        if (!layers[static_cast<std::size_t>(layer)].ikPass) continue;
        // Weak references let a receiver destroy components during the pass.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : sceneObject()->Components()) receivers.emplace_back(c.get());
        for (const Ref<Component>& ref : receivers) {
            Component* c = ref.get();
            if (c == nullptr || c->IsDestroyPending() || !c->enabled()) continue;
            auto* receiver = dynamic_cast<AnimatorIKReceiver*>(c);
            if (receiver == nullptr) continue;
            try {
                receiver->OnAnimatorIK(layer);
            } catch (const std::exception& e) {
                Log::Exception(e, c);
            }
        }
    }

    // 3. The look-at goal.
    bone = head.get();
    // Fetched again, since a receiver may have replaced or destroyed the head.
    if (bone == nullptr || lookAtWeight_ <= 0.0f) return;
    const Vector3 toTarget = lookAtPosition_ - bone->Position();
    if (Math::Magnitude(toTarget) < 1e-5f) return;
    const Quaternion look = Math::LookRotation(toTarget, bone->Up());
    // With weight 0.25 and a target 80 degrees away, the head turns 20 degrees.
    bone->SetRotation(Math::Slerp(bone->Rotation(), look, lookAtWeight_));
}

}  // namespace Engine
