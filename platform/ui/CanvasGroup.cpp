#include "platform/ui/CanvasGroup.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {

// Calls visit(group) for the enabled groups from the object up, stopping after a group
// that ignores its parents or when visit returns false.
template <class F>
void ForEachGroup(const SceneObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        for (const CanvasGroup* group : t->sceneObject()->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            if (group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::IsInteractable(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = g.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::IsBlockingRaycasts(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = g.blocksRaycasts;
        return result;
    });
    return result;
}

}  // namespace Engine
