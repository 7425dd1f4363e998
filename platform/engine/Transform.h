#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Every scene object owns exactly one Transform; the hierarchy is a tree of
// Transforms with ordered children. World values are computed from the parent
// chain when first read and kept until a local value or the parent of this transform
// or of one of its ancestors changes, so a change to a parent is seen by every
// descendant at once while repeated reads of an unmoved transform cost no arithmetic.
// The kept values are not guarded for reads from several threads at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace Engine {

class SceneObject;
class Transform;

// Told after a transform's parent changed (the scene object keeps its scene's
// root list and its active-in-hierarchy flag up to date through this).
class TransformObserver {
public:
    virtual void OnParentChanged(Transform& transform, Transform* oldParent) = 0;

protected:
    ~TransformObserver() = default;
};

class Transform {
public:
    explicit Transform(SceneObject* owner, TransformObserver* observer = nullptr)
        : owner_(owner), observer_(observer) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    SceneObject* sceneObject() const { return owner_; }

    // The name that Find matches. Kept here, not on the scene object, so that the
    // hierarchy can be searched without the scene object's definition.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Local values, relative to the parent (world values for a root).
    const Vector3& LocalPosition() const { return localPosition_; }
    const Quaternion& LocalRotation() const { return localRotation_; }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        MarkMoved();
    }
    void SetLocalRotation(const Quaternion& q);  // normalised on the way in
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        MarkMoved();
    }
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World values.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // World scale along this transform's own axes: the product of the scales along
    // the chain; only approximate where rotated non-uniform scales produce shear.
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);

    Vector3 Forward() const;  // world +z of this transform
    Vector3 Right() const;    // world +x
    Vector3 Up() const;       // world +y

    // Rotates so that Forward() points at the target, Up() as close to worldUp as possible.
    // Looking at the own position leaves the rotation unchanged.
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0));
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void Translate(const Vector3& delta, bool worldSpace = false);

    // Conversions between this transform's local space and world space.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    // Hierarchy. SetParent keeps the world pose when worldPositionStays is true,
    // otherwise keeps the local values. A parent that is this transform or one
    // of its descendants is refused (returns false). Setting the current parent
    // again changes nothing. A new parent appends this transform as its last child.
    Transform* Parent() const { return parent_; }
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    const Transform* Root() const;
    std::size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& Children() const { return children_; }
    std::size_t SiblingIndex() const;         // 0 for a root
    void SetSiblingIndex(std::size_t index);  // clamped to the last index; no-op for a root
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // Finds a descendant by a path of child names separated by '/', e.g. "Arm/Hand";
    // at each level the first child of that name. nullptr for an empty path or segment.
    Transform* Find(std::string_view path) const;

private:
    void DetachFromParent();
    // The world values of this transform and its descendants are out of date.
    void MarkMoved() {
        if (fresh_ != 0) MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    // Each brings its kept value up to date (the parent's first) and returns it.
    const Matrix4x4& WorldMatrix() const;
    const Matrix4x4& InverseWorldMatrix() const;
    const Quaternion& WorldRotation() const;

    SceneObject* owner_;
    TransformObserver* observer_;
    std::string name_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};

    // World values kept from the last read; a bit of fresh_ is set while its value is up
    // to date. A transform whose values are all stale has only stale descendants: each
    // value is computed from the parent's, brought up to date first, and a change marks
    // the whole subtree.
    enum : std::uint8_t { kMatrix = 1, kInverse = 2, kRotation = 4, kScale = 8 };
    mutable std::uint8_t fresh_ = 0;
    mutable Matrix4x4 worldMatrix_{1.0f};
    mutable Matrix4x4 inverseWorldMatrix_{1.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 lossyScale_{1.0f};
};

}  // namespace Engine
