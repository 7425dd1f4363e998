#pragma once
// A scene object: a name, a tag, a layer, an active flag, one Transform and an
// ordered list of components. Objects belong to a scene; a new object goes into
// the active scene (or, as a child, into its parent's scene).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Engine {

class Scene;
class Runtime;

class SceneObject final : public Object, private TransformObserver {
public:
    // Creates an active object in the active scene (or under parent, in its scene).
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    // Creates it in a given scene (used by the scene loader).
    static SceneObject* CreateIn(Scene& scene, std::string name, Transform* parent = nullptr,
                                 bool active = true);

    ~SceneObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Adds a component; its OnCreate and OnEnable run inside this call when the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::shared_ptr<T>(new T(std::forward<A>(args)...));
        T* raw = c.get();
        static_cast<Component*>(raw)->frameSteps_ = Component::FrameStepsOf<T>();
        Attach(std::move(c), true);
        return raw;
    }
    // Adds an already constructed component (the scene loader uses this with create = false).
    Component* AddComponentInstance(std::shared_ptr<Component> component, bool create = true);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Self first, then the children depth first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            const SceneObject* o = t->sceneObject();
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Keeps the object (it must be a root) alive across scene loads and unloads.
    void MarkSurvivesSceneLoads();

    // Calls visit(object) for this object and its descendants depth first; stops when it returns
    // false.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_.Children()) {
            if (!child->sceneObject()->VisitHierarchy(includeInactive, visit)) return false;
        }
        return true;
    }

private:
    friend class Runtime;
    friend class Scene;
    friend class SceneManager;
    SceneObject(Scene& scene, std::string name);
    void NameChanged() override { transform_.SetName(name()); }
    void Attach(std::shared_ptr<Component> c, bool create);
    void OnParentChanged(Transform& transform, Transform* oldParent) override;
    void RefreshActiveInHierarchy();

    // The transform last: its kept world values would otherwise stand between the fields
    // that walks over many objects read.
    Scene* scene_;
    std::vector<std::shared_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform transform_;
};

// Destroys an object or a component at the end of the frame. Destroying an
// object destroys its children and components. Safe on none and on repeats.
void Destroy(Object* object);

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Engine
