/*
 * Turns a character's head towards a target through the animator's look-at, and makes characters
 * under one root object look at the one who speaks. Heads are grouped by root in a service of the
 * runtime, joining on creation and leaving on destruction. OnFrame watches this head's own lip
 * sync and, when speech starts, writes its head bone into overwriteTarget of the other heads.
 * OnAnimatorIK then chooses this head's target and eases position and weight, both carried over
 * from one pass to the next.
 */
#include "ar_items/HeadLookAt.h"

#include <algorithm>
#include <memory>

#include "ar_session/ARControllerStackLoader.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

using namespace Engine;

namespace CharacterHelper {

namespace {

// The runtime's groups of heads, one per root object.
class HeadGroups {
public:
    struct Group {
        Ref<SceneObject> root;
        std::vector<Ref<HeadLookAt>> heads;
    };

    static HeadGroups& Of(Runtime& runtime) {
        return runtime.Service<HeadGroups>([] { return std::make_shared<HeadGroups>(); });
    }

    void Join(HeadLookAt& head) {
        Prune();
        // The root is read once, on joining, and decides the group from then on.
        SceneObject* root = head.transform().Root()->sceneObject();
        for (Group& g : groups_) {
            if (g.root.get() != root) continue;
            if (!Contains(g, head)) g.heads.emplace_back(&head);
            return;
        }
        Group g;
        g.root.Reset(root);
        // A new group takes in the heads found below the root, including ones whose own OnCreate
        // has yet to run. The Contains test above keeps those from being entered twice when they
        // join.
        for (HeadLookAt* h : root->GetComponentsInChildren<HeadLookAt>(false))
            g.heads.emplace_back(h);
        // Adds the joining head itself in case the search did not return it.
        if (!Contains(g, head)) g.heads.emplace_back(&head);
        groups_.push_back(std::move(g));
    }

    void Leave(const HeadLookAt& head) {
        for (Group& g : groups_) {
            // Besides the leaving head this drops references that have died, in every group.
            std::erase_if(g.heads, [&](const Ref<HeadLookAt>& h) {
                return h.get() == nullptr || h.get() == &head;
            });
        }
        Prune();
    }

    std::vector<HeadLookAt*> GroupOf(const HeadLookAt& head) const {
        std::vector<HeadLookAt*> out;
        for (const Group& g : groups_) {
            if (!Contains(g, head)) continue;
            for (const Ref<HeadLookAt>& h : g.heads) {
                // Heads about to be destroyed are left out. The result holds plain pointers, meant
                // for use at once and not for keeping.
                if (HeadLookAt* live = h.get(); live && !live->IsDestroyPending())
                    out.push_back(live);
            }
            break;
        }
        return out;
    }

private:
    static bool Contains(const Group& g, const HeadLookAt& head) {
        return std::any_of(g.heads.begin(), g.heads.end(),
                           [&](const Ref<HeadLookAt>& h) { return h.get() == &head; });
    }
    void Prune() {
        std::erase_if(groups_, [](const Group& g) {
            return g.root.get() == nullptr ||
                   std::none_of(g.heads.begin(), g.heads.end(),
                                [](const Ref<HeadLookAt>& h) { return h.get() != nullptr; });
        });
    }
    std::vector<Group> groups_;
};

// One easing step: the caller stores the result and passes it in again on the next pass, so the
// weight approaches its goal gradually.
float SmoothTowards(float value, float goal) {
    return Math::SmoothStep(value, goal, HeadLookAt::WEIGHT_SMOOTH_PARAMETER);
}

}  // namespace

Vector3 HeadLookAt::SphericalStep(const Vector3& a, const Vector3& b, float f) {
    f = Math::Clamp01(f);
    constexpr float kMinLength = 1e-5f;
    const float la = Math::Magnitude(a);
    const float lb = Math::Magnitude(b);
    // A vector of almost no length has no direction to turn from or to, and dividing by its length
    // would be unusable, so the step goes along a straight line.
    if (la < kMinLength || lb < kMinLength) return Math::Lerp(a, b, f);
    // Nearly opposite directions have no single arc between them. From (1,0,0) to (-1,0,0) the dot
    // product is -1, and a step of 0.25 gives (0.5,0,0).
    if (glm::dot(a / la, b / lb) < -0.9999f) return Math::Lerp(a, b, f);
    return Math::Slerp(a, b, f);
}

void HeadLookAt::OnCreate() {
    _animator.Reset(GetComponent<Animator>());
    _myHeadBone = FindDescendantByName(transform(), HEAD_BONE_NAME);
    _thisLipSync.Reset(GetComponent<LipSync>());
    HeadGroups::Of(Runtime::Current()).Join(*this);
}

void HeadLookAt::OnDestroy() {
    // Destruction can come when no runtime is current; there is then no group to leave.
    if (Runtime* r = Runtime::CurrentOrNull()) HeadGroups::Of(*r).Leave(*this);
}

void HeadLookAt::OnFirstFrame() {
    Camera* camera = AugmentedReality::ARControllerStackLoader::GetArCamera();
    _arCameraTransform = camera ? &camera->transform() : nullptr;
}

std::vector<HeadLookAt*> HeadLookAt::AllHeadsWithSameRoot() const {
    Runtime* r = Runtime::CurrentOrNull();
    return r ? HeadGroups::Of(*r).GroupOf(*this) : std::vector<HeadLookAt*>{};
}

void HeadLookAt::OnFrame() {
    // The switch acts on the speaking side: it decides whether this head announces its speech to
    // the others. A target that another head has written here is used regardless.
    if (!followSpeaker) return;
    const std::vector<HeadLookAt*> heads = AllHeadsWithSameRoot();
    if (heads.size() < 2) return;
    const bool playing = _thisLipSync && _thisLipSync->IsPlaying();
    if (playing && !_startedFollowing) {
        // The others' targets are written once per speech, at its start, so when two heads speak
        // at the same time the one that began later is looked at.
        _startedFollowing = true;
        for (HeadLookAt* other : heads) {
            if (other != this) other->overwriteTarget = _myHeadBone.get();
        }
    } else if (_startedFollowing && !playing) {
        // The end of speech only readies this head for its next start. The others keep their
        // target and go on looking at it until another is written.
        _startedFollowing = false;
    }
}

void HeadLookAt::OnAnimatorIK(int /*layerIndex*/) {
    Animator* animator = _animator.get();
    if (animator == nullptr) return;
    Transform* target = nullptr;
    float follow = 0.0f;
    // A set overwrite target wins over the camera; once its bone is gone, the camera applies again
    // if followCam is on.
    if (Transform* t = overwriteTarget.get()) {
        target = t;
        follow = OVERWRITE_FOLLOW_FACTOR;
    } else if (followCam) {
        target = _arCameraTransform.get();
        follow = CAMERA_FOLLOW_FACTOR;
    } else {
        // Forgetting the position lets the next target start from where it really is, while the
        // weight fades out from its present value.
        _targetPosition.reset();
        _targetWeight = SmoothTowards(_targetWeight, 0.0f);
        animator->SetLookAtWeight(_targetWeight);
        return;
    }
    // Without a camera this pass changes neither position nor weight.
    if (target == nullptr) return;
    _targetWeight = SmoothTowards(_targetWeight, 1.0f);
    Vector3 p = target->Position();
    // The first pass takes the target's position as it is; later passes move only the follow
    // fraction of the way from the last smoothed point.
    if (_targetPosition) p = SphericalStep(*_targetPosition, p, follow);
    _targetPosition = p;
    animator->SetLookAtPosition(p);
    animator->SetLookAtWeight(_targetWeight);
}

}  // namespace CharacterHelper
