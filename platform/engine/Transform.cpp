/*
 * Derives world matrices, rotation and scale from local values on demand, and edits the
 * parent-child tree. Bits in fresh_ tell which cached world values are valid; a getter that finds
 * its bit clear asks the parent's getter first, then stores its own result. A change of local
 * values or parent has to be followed by MarkMoved, or this transform and its descendants would
 * keep stale results. World-space setters convert into the parent's space and go through the local
 * setters.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace Engine {

namespace {

const std::array<Vector3, 3> kAxes = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};

// Component-wise v / s, with 0 where a scale component is 0 (a flattened axis
// has no inverse; 0 keeps the result finite).
Vector3 DivideByScale(const Vector3& v, const Vector3& s) {
    Vector3 result(0.0f);
    for (int i = 0; i < 3; ++i) result[i] = s[i] != 0.0f ? v[i] / s[i] : 0.0f;
    return result;
}

}  // namespace

// The children are not destroyed with their parent: they become roots and keep their local values,
// which now serve as their world values.
Transform::~Transform() {
    DetachFromParent();
    for (Transform* child : children_) {
        child->parent_ = nullptr;
        child->MarkMoved();
    }
}

// Keeps the order of the remaining siblings. It does not mark the cached world values stale, so a
// caller that goes on using this transform must call MarkMoved, as SetParent does.
void Transform::DetachFromParent() {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::MarkSubtreeStale() {
    fresh_ = 0;
    for (Transform* child : children_) child->MarkMoved();
}

const Matrix4x4& Transform::WorldMatrix() const {
    if ((fresh_ & kMatrix) == 0) {
        const Matrix4x4 local = Math::TRS(localPosition_, localRotation_, localScale_);
        worldMatrix_ = parent_ != nullptr ? parent_->WorldMatrix() * local : local;
        fresh_ |= kMatrix;
    }
    return worldMatrix_;
}

const Matrix4x4& Transform::InverseWorldMatrix() const {
    if ((fresh_ & kInverse) == 0) {
        // Inverse of T * R * S, built directly: S^-1 * R^-1 * T^-1.
        const glm::mat3 inverseRotation = glm::mat3_cast(glm::conjugate(localRotation_));
        const Vector3 inverseScale = DivideByScale(Vector3(1.0f), localScale_);
        Matrix4x4 local(1.0f);
        for (int column = 0; column < 3; ++column) {
            // Multiplying a column of R^-1 component-wise scales its rows, which gives S^-1 *
            // R^-1.
            local[column] = Vector4(inverseRotation[column] * inverseScale, 0.0f);
        }
        // The translation is the negated position taken through that same matrix. With scale 2 and
        // position (4, 0, 0) it is -2 on x, so the parent-space point 10 maps to 10 * 0.5 - 2 = 3,
        // and 3 * 2 + 4 gives 10 again.
        local[3] = Vector4(-Math::MultiplyVector(local, localPosition_), 1.0f);
        // Inverting parent * local reverses the order, so the parent's inverse is applied first.
        inverseWorldMatrix_ = parent_ != nullptr ? local * parent_->InverseWorldMatrix() : local;
        fresh_ |= kInverse;
    }
    return inverseWorldMatrix_;
}

const Quaternion& Transform::WorldRotation() const {
    if ((fresh_ & kRotation) == 0) {
        // Normalizing at each level keeps rounding errors from building up along a deep chain.
        worldRotation_ = parent_ != nullptr
                             ? Math::Normalize(parent_->WorldRotation() * localRotation_)
                             : localRotation_;
        fresh_ |= kRotation;
    }
    return worldRotation_;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = Math::Normalize(q);
    MarkMoved();
}

Vector3 Transform::LocalEulerAngles() const {
    return Math::EulerAngles(localRotation_);
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = Math::Euler(degrees);
    MarkMoved();
}

Vector3 Transform::Position() const {
    return Vector3(WorldMatrix()[3]);
}

Quaternion Transform::Rotation() const {
    return WorldRotation();
}

// Gives one signed factor for each local axis; any shear from a rotated child under an unevenly
// scaled parent is dropped. Under a parent scaled (2, 1, 1), an unscaled child turned 90 degrees
// about z yields (1, 2, 1), because its y axis lies along the parent's x.
Vector3 Transform::LossyScale() const {
    if ((fresh_ & kScale) == 0) {
        // Each local axis taken to world space, measured along the world-rotated axis.
        const Matrix4x4& matrix = WorldMatrix();
        const Quaternion& rotation = WorldRotation();
        for (int i = 0; i < 3; ++i) {
            lossyScale_[i] = glm::dot(Vector3(matrix[i]), rotation * kAxes[i]);
        }
        fresh_ |= kScale;
    }
    return lossyScale_;
}

void Transform::SetPosition(const Vector3& p) {
    // If the parent has a scale of 0 on an axis, the inverse yields 0 there, so the requested
    // position cannot be reached along that axis.
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    if (parent_ == nullptr) {
        SetLocalRotation(q);
    } else {
        // World rotation is parent * local, so the parent's inverse goes on the left.
        SetLocalRotation(Math::Inverse(parent_->Rotation()) * Math::Normalize(q));
    }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::EulerAngles() const {
    return Math::EulerAngles(Rotation());
}

void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Math::Euler(degrees));
}

Vector3 Transform::Forward() const {
    return WorldRotation() * kAxes[2];
}
Vector3 Transform::Right() const {
    return WorldRotation() * kAxes[0];
}
Vector3 Transform::Up() const {
    return WorldRotation() * kAxes[1];
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 direction = worldTarget - Position();
    // A direction that normalizes to zero gives no heading, so the rotation is left as it was.
    if (Math::Normalize(direction) == Vector3(0.0f)) return;
    SetRotation(Math::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.Position(), worldUp);
}

// The side of the multiplication picks the axes: on the left the turn is about the world axes, on
// the right about the object's own, already rotated ones.
void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion turn = Math::Euler(eulerDegrees);
    if (worldSpace) {
        SetRotation(turn * Rotation());
    } else {
        SetLocalRotation(localRotation_ * turn);
    }
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // TransformDirection only rotates, so a local delta of (0, 0, 1) moves one world unit forward
    // whatever the scale.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

// Points take translation, rotation and scale, vectors drop the translation, and directions only
// rotate. For an unrotated root at (10, 0, 0) with scale 2, (1, 0, 0) becomes x = 12 as a point, 2
// as a vector and 1 as a direction.
Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Math::MultiplyPoint3x4(WorldMatrix(), p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Math::MultiplyPoint3x4(InverseWorldMatrix(), p);
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    return WorldRotation() * d;
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    // For a unit quaternion the conjugate is the inverse.
    return glm::conjugate(WorldRotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Math::MultiplyVector(WorldMatrix(), v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Math::MultiplyVector(InverseWorldMatrix(), v);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    return WorldMatrix();
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    return InverseWorldMatrix();
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // IsChildOf also counts the transform itself, so this refuses both self-parenting and any loop
    // through a descendant; nothing has been changed at this point.
    if (parent != nullptr && parent->IsChildOf(*this)) return false;

    // The world values are read before relinking, because afterwards they would come from the new
    // parent.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    std::array<Vector3, 3> worldAxes{};  // local unit axes in world space, with scale
    for (std::size_t i = 0; i < worldAxes.size(); ++i) worldAxes[i] = TransformVector(kAxes[i]);

    Transform* const oldParent = parent_;
    DetachFromParent();
    parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(this);
    MarkMoved();  // the world values now come from the new parent

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // The scale that brings each local axis as close as possible to its old
        // world-space length along the (unchanged) world axis direction.
        for (std::size_t i = 0; i < worldAxes.size(); ++i) {
            const Vector3 inParent =
                parent != nullptr ? parent->InverseTransformVector(worldAxes[i]) : worldAxes[i];
            // Relies on localRotation_ having just been set by SetRotation above. A root with
            // scale 6 moved under an unrotated parent with scale 2 has a world x axis of length 6,
            // which is 3 in the parent's space, so its local scale becomes 3.
            localScale_[static_cast<int>(i)] = glm::dot(inParent, localRotation_ * kAxes[i]);
        }
        MarkMoved();
    }

    // Called last, so the observer sees the final links and placement; SceneObject may run
    // component steps from here.
    if (observer_ != nullptr) observer_->OnParentChanged(*this, oldParent);
    return true;
}

Transform* Transform::Root() {
    Transform* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return root;
}

const Transform* Transform::Root() const {
    const Transform* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return root;
}

std::size_t Transform::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<std::size_t>(
        std::distance(siblings.begin(), std::find(siblings.begin(), siblings.end(), this)));
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (parent_ == nullptr) return;
    auto& siblings = parent_->children_;
    // The list holds at least this transform, so size() - 1 cannot wrap, and too large an index
    // means the last place.
    const auto target = static_cast<std::ptrdiff_t>(std::min(index, siblings.size() - 1));
    const auto current = static_cast<std::ptrdiff_t>(SiblingIndex());
    const auto begin = siblings.begin();
    // Rotating the range between the two places shifts the others by one and keeps their order. In
    // A B C D, moving D to 1 gives A D B C, and moving A to 2 gives B C A D.
    if (target < current) {
        std::rotate(begin + target, begin + current, begin + current + 1);
    } else if (target > current) {
        std::rotate(begin + current, begin + current + 1, begin + target + 1);
    }
}

void Transform::SetAsLastSibling() {
    if (parent_ != nullptr) SetSiblingIndex(parent_->children_.size() - 1);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

// Walks down one child name per segment, starting below this transform: "Arm/Hand" looks for a
// child Arm, then for its child Hand. The first match in sibling order is taken without
// backtracking, so a second Arm is not tried when the first has no Hand. Empty segments, as in
// "/Arm", "Arm//Hand" or "Arm/", give null.
Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* current = this;
    for (;;) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return nullptr;
        const auto& children = current->children_;
        const auto it = std::find_if(children.begin(), children.end(),
                                     [segment](const Transform* c) { return c->name_ == segment; });
        if (it == children.end()) return nullptr;
        if (slash == std::string_view::npos) return *it;
        current = *it;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace Engine
