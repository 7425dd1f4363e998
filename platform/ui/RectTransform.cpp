/*
 * Works out a rectangle's size and anchored position on demand from its anchors, pivot, sizeDelta_
 * and the chain of parent rectangles, caching nothing. RectSize climbs the parents, and
 * AnchorReference turns the parent's size into the point that AnchoredPosition subtracts from the
 * Transform's local x and y. A change of size or pivot moves the reference points of the
 * rectangles below, so the setters for anchors, pivot and size go through
 * ChangeKeepingAnchoredPositions.
 */
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"

namespace Engine {

void FieldCodec<LoadedAnchoredPosition>::Read(const FieldValue& j, LoadedAnchoredPosition& out,
                                              LoadContext& ctx) {
    FieldCodec<Vector2>::Read(j, out.value, ctx);
    LoadedAnchoredPosition* target = &out;
    // The write waits because the anchor reference needs the parent and its final size. The
    // captured pointer is to the field inside the component, so the component must stay at its
    // address until the deferred call runs.
    ctx.Defer([target](LoadContext&) {
        if (target->owner) target->owner->SetAnchoredPosition(target->value);
    });
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    return parent ? parent->sceneObject()->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::RectSize() const {
    // Ends the climb up the parents: this rectangle's own anchors and sizeDelta_ play no part in
    // its size.
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->FollowsScreen()) {
        return canvas->Size();
    }
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent ? parent->RectSize() : Vector2(0.0f);
    // Anchors 0 and 1 in a parent 800 wide with a sizeDelta of -20 give 780; equal anchors leave
    // sizeDelta alone.
    return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

Rect RectTransform::LocalRect() const {
    const Vector2 size = RectSize();
    const Vector2 min = -pivot_ * size;
    return {min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return Vector2(0.0f);
    const Vector2 parentSize = parent->RectSize();
    const Vector2 parentMin = -parent->pivot_ * parentSize;
    return parentMin + glm::mix(anchorMin_, anchorMax_, pivot_) * parentSize;
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& local = transform().LocalPosition();
    return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Transform& t = transform();
    const Vector2 xy = AnchorReference() + position;
    t.SetLocalPosition(Vector3(xy.x, xy.y, t.LocalPosition().z));
}

template <class F>
void RectTransform::ChangeKeepingAnchoredPositions(F&& change) {
    // Positions are read before the change, since afterwards they would be measured from the new
    // reference points. They can be restored in any order: a reference point depends on the
    // parent's size and pivot, not on where the parent is.
    std::vector<std::pair<RectTransform*, Vector2>> keep;
    for (RectTransform* rt : sceneObject()->GetComponentsInChildren<RectTransform>(true)) {
        keep.emplace_back(rt, rt->AnchoredPosition());
    }
    change();
    for (auto& [rt, position] : keep) rt->SetAnchoredPosition(position);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    ChangeKeepingAnchoredPositions([&] { anchorMin_ = anchor; });
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    ChangeKeepingAnchoredPositions([&] { anchorMax_ = anchor; });
}
void RectTransform::SetPivot(Vector2 pivot) {
    ChangeKeepingAnchoredPositions([&] { pivot_ = pivot; });
}
void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    ChangeKeepingAnchoredPositions([&] { sizeDelta_ = sizeDelta; });
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}
Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 shift = offset - OffsetMin();
    // With pivot 0.5, a shift of 10 makes the rectangle 10 smaller and moves the pivot by 5, so
    // the upper corner stays put.
    const Vector2 position = AnchoredPosition() + shift * (Vector2(1.0f) - pivot_);
    SetSizeDelta(sizeDelta_ - shift);
    SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 shift = offset - OffsetMax();
    const Vector2 position = AnchoredPosition() + shift * pivot_;
    SetSizeDelta(sizeDelta_ + shift);
    SetAnchoredPosition(position);
}

}  // namespace Engine
