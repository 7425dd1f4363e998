#pragma once
// Fades and locks a whole user-interface sub-tree at once. Groups nest: an element's
// effective alpha is the product of the alphas of the enabled groups on its object
// and its ancestors, up to and including the first group that ignores parent groups;
// it is interactable (and blocks rays) only when every such group says so.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

namespace Engine {

class SceneObject;

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
    static bool IsBlockingRaycasts(const SceneObject& object);

    static void DeclareFields(FieldSet<CanvasGroup>& f) {
        f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable);
        f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

}  // namespace Engine
