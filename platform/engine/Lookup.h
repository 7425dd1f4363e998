#pragma once
// Lookups across every loaded scene (the scene of objects that survive scene loads last).
#include <string_view>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

// Calls visit(object) for every object of every loaded scene, roots in order and
// each sub-tree depth first; inactive objects only when includeInactive.
template <class F>
void ForEachSceneObject(bool includeInactive, F&& visit) {
    SceneManager& sm = Runtime::Current().scenes();
    auto walk = [&](const Scene& s) {
        for (SceneObject* root : s.GetRootObjects()) {
            if (root->IsDestroyed()) continue;
            bool go = root->VisitHierarchy(includeInactive, [&](const SceneObject& o) {
                return o.IsDestroyed() ? true : visit(const_cast<SceneObject&>(o));
            });
            if (!go) return false;
        }
        return true;
    };
    for (int i = 0; i < sm.sceneCount(); ++i) {
        if (!walk(*sm.GetSceneAt(i))) return;
    }
    walk(sm.persistentScene());
}

// First component of type T (derived types included) on an active object.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachSceneObject(includeInactive, [&](SceneObject& o) {
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachSceneObject(includeInactive, [&](SceneObject& o) {
        for (T* t : o.GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

// First active object with the tag, or none.
inline SceneObject* FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachSceneObject(false, [&](SceneObject& o) {
        if (o.CompareTag(tag)) found = &o;
        return found == nullptr;
    });
    return found;
}

// The descendant of `parent` named `name` (the parent itself excluded, inactive ones
// included): the direct children in order first, then, child by child, the same search
// below each child. None when no descendant has the name.
inline Transform* FindDescendantByName(const Transform& parent, std::string_view name) {
    for (Transform* child : parent.Children()) {
        if (child->Name() == name) return child;
    }
    for (Transform* child : parent.Children()) {
        if (Transform* found = FindDescendantByName(*child, name)) return found;
    }
    return nullptr;
}

// Layer helpers on the current runtime's layer table.
inline int NameToLayer(std::string_view name) {
    return Runtime::Current().layers().NameToLayer(name);
}
inline const std::string& LayerToName(int layer) {
    return Runtime::Current().layers().LayerToName(layer);
}

}  // namespace Engine
