/*
 * Creates scene objects, hooks components to them and carries activity and scene ownership down
 * the transform tree. A scene's objects_ list owns its objects, while roots_ points at the
 * transforms without a parent, and both must be kept in step when an object moves. An object
 * observes its own transform, so Transform::SetParent calls back into OnParentChanged, which
 * corrects the lists and then the activity. RefreshActiveInHierarchy stores the combined flag and,
 * when it flips, starts or stops the components, unless a scene is being built.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), transform_(this, this) {
    // Set in the body, once transform_ exists, because NameChanged copies the name into it.
    SetName(std::move(name));
}

SceneObject::~SceneObject() {
    // Components go before the transform, whose destructor unlinks the hierarchy.
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    Runtime& r = Runtime::Current();
    Scene* scene = parent ? parent->sceneObject()->scene() : r.scenes().GetActiveScene();
    if (!scene) scene = r.scenes().CreateScene("Untitled");
    return CreateIn(*scene, std::move(name), parent, true);
}

SceneObject* SceneObject::CreateIn(Scene& scene, std::string name, Transform* parent, bool active) {
    auto o = std::shared_ptr<SceneObject>(new SceneObject(scene, std::move(name)));
    SceneObject* raw = o.get();
    raw->activeSelf_ = active;
    scene.objects_.push_back(std::move(o));
    // A new object starts as a root; SetParent then reports a null old parent, which makes
    // OnParentChanged take it out again. activeSelf_ is set before this because that callback
    // already refreshes the activity.
    scene.roots_.push_back(&raw->transform_);
    if (parent) raw->transform_.SetParent(parent, false);  // moves it out of the roots
    raw->RefreshActiveInHierarchy();
    return raw;
}

void SceneObject::Attach(std::shared_ptr<Component> c, bool create) {
    Runtime& r = Runtime::Current();
    // The owner must be in place before any step runs, since Component::GetComponent and the
    // similar lookups dereference it.
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    r.RegisterComponent(*raw);
    if (create && !r.buildingScene()) r.CreateAndEnable(*raw);
}

Component* SceneObject::AddComponentInstance(std::shared_ptr<Component> component, bool create) {
    Component* raw = component.get();
    Attach(std::move(component), create);
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    Transform* p = transform_.Parent();
    bool now = activeSelf_ && (!p || p->sceneObject()->activeInHierarchy());
    // Descendants depend on this object only through this value, so an unchanged result ends the
    // walk. Switching an object on under an inactive parent stops here: true && false is still
    // false.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Runtime* r = Runtime::CurrentOrNull();
    if (r == nullptr) {
        const std::vector<Transform*> children = transform_.Children();
        for (Transform* child : children) child->sceneObject()->RefreshActiveInHierarchy();
        return;
    }
    // The components and children are walked as they were when the walk began (steps may
    // add, remove or move them meanwhile), in lists that the runtime keeps for reuse.
    struct Borrowed {
        Runtime& r;
        Runtime::ActivityLists& lists;
        explicit Borrowed(Runtime& rt) : r(rt), lists(Take(rt)) {}
        ~Borrowed() {
            lists.components.clear();
            lists.children.clear();
            --r.activityDepth_;
        }
        // A nested refresh takes the next entry by depth and so leaves the outer walk's lists
        // alone. Growing the pool keeps earlier references valid, as each entry sits behind its
        // own pointer.
        static Runtime::ActivityLists& Take(Runtime& rt) {
            if (rt.activityDepth_ == rt.activityLists_.size()) {
                rt.activityLists_.push_back(std::make_unique<Runtime::ActivityLists>());
            }
            return *rt.activityLists_[rt.activityDepth_++];
        }
    } borrowed(*r);
    std::vector<Ref<Component>>& cs = borrowed.lists.components;
    if (!r->buildingScene() && !IsDestroyed()) {
        for (const auto& c : components_) cs.emplace_back(c.get());
        // Going inactive: components stop, routines end; then the children follow.
        for (auto& ref : cs) {
            Component* c = ref.get();
            if (c == nullptr) continue;
            if (now) {
                r->CreateAndEnable(*c);
            } else {
                r->Disable(*c);
                r->StopRoutinesOf(*c);
            }
        }
    }
    std::vector<Transform*>& children = borrowed.lists.children;
    children.assign(transform_.Children().begin(), transform_.Children().end());
    for (Transform* child : children) child->sceneObject()->RefreshActiveInHierarchy();
}

void SceneObject::OnParentChanged(Transform& transform, Transform* oldParent) {
    (void)transform;
    Scene* target = transform_.Parent() ? transform_.Parent()->sceneObject()->scene_ : scene_;
    // Has to run before scene_ changes below, because the transform is listed in the roots of the
    // scene it is leaving.
    if (!oldParent && transform_.Parent()) std::erase(scene_->roots_, &transform_);
    if (target != scene_) {
        // Re-parented into another scene: the whole sub-tree moves with it.
        Scene* from = scene_;
        VisitHierarchy(true, [&](const SceneObject& so) {
            auto& self = const_cast<SceneObject&>(so);
            auto it = std::find_if(
                from->objects_.begin(), from->objects_.end(),
                [&](const std::shared_ptr<SceneObject>& p) { return p.get() == &self; });
            if (it != from->objects_.end()) {
                // Moving the pointer hands over ownership before the emptied slot is erased, so
                // the object is not released in between. The push cannot invalidate `it`, since
                // the two lists belong to different scenes.
                target->objects_.push_back(std::move(*it));
                from->objects_.erase(it);
            }
            self.scene_ = target;
            return true;
        });
    }
    if (oldParent && !transform_.Parent()) scene_->roots_.push_back(&transform_);
    RefreshActiveInHierarchy();
}

void SceneObject::MarkSurvivesSceneLoads() {
    if (transform_.Parent()) {
        Log::Warning("Only root objects can survive scene loads: '" + name() + "'", this);
        return;
    }
    Scene& target = Runtime::Current().scenes().persistentScene();
    if (scene_ == &target) return;
    Scene* from = scene_;
    // The parent link does not change here, so OnParentChanged does not run and both root lists
    // are edited directly.
    std::erase(from->roots_, &transform_);
    target.roots_.push_back(&transform_);
    VisitHierarchy(true, [&](const SceneObject& so) {
        auto& self = const_cast<SceneObject&>(so);
        auto it =
            std::find_if(from->objects_.begin(), from->objects_.end(),
                         [&](const std::shared_ptr<SceneObject>& p) { return p.get() == &self; });
        if (it != from->objects_.end()) {
            target.objects_.push_back(std::move(*it));
            from->objects_.erase(it);
        }
        self.scene_ = &target;
        return true;
    });
}

}  // namespace Engine
