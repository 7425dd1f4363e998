#pragma once
// The rectangle of a user-interface element, a component beside the object's Transform.
//
// The rectangle is laid out in its parent's rectangle (the parent object's
// RectTransform; an element without one lays out in a zero-sized rectangle at the
// parent's origin):
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent's size
//   sizeDelta             the rectangle's size minus the anchor box's size
//   pivot                 the rectangle's own origin, as fractions of its size
//   anchoredPosition      the pivot's offset from the anchor reference point (the point
//                         of the anchor box at the pivot's fractions)
// The anchored position is not stored: it is a view of the Transform's local x and y,
//   localPosition.xy = parentMin + lerp(anchorMin, anchorMax, pivot) * parentSize
//                      + anchoredPosition
// so that moving the Transform (also in world space) and moving the anchored position
// are the same thing. Changing anchors, pivot or size keeps the anchored positions of
// the rectangle and of every rectangle below it (their transforms move).
//
// Scene data: the fields anchorMin, anchorMax, pivot, sizeDelta and anchoredPosition;
// a given anchoredPosition is applied once the whole scene (or template) is built and
// replaces the object's "position" x and y. Adding the component in code keeps the
// Transform where it is.
#include "platform/device/Rect.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class RectTransform;

// The scene-data value of an anchored position, applied after the load.
struct LoadedAnchoredPosition {
    RectTransform* owner = nullptr;
    Vector2 value{0.0f};
};

template <>
struct FieldCodec<LoadedAnchoredPosition> {
    static void Read(const FieldValue& j, LoadedAnchoredPosition& out, LoadContext& ctx);
};

class RectTransform final : public Component {
public:
    RectTransform() { loaded_.owner = this; }

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 sizeDelta);

    // The lower-left and upper-right corners relative to the anchor box's corners.
    // Setting one keeps the other corner in place.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);

    // Width and height (canvas units).
    Vector2 RectSize() const;
    // The rectangle in its own local space (the pivot at the origin).
    Rect LocalRect() const;
    // The parent object's RectTransform, or none.
    RectTransform* ParentRect() const;

    static void DeclareFields(FieldSet<RectTransform>& f) {
        f("anchorMin", &RectTransform::anchorMin_)("anchorMax", &RectTransform::anchorMax_);
        f("pivot", &RectTransform::pivot_)("sizeDelta", &RectTransform::sizeDelta_);
        f("anchoredPosition", &RectTransform::loaded_);
    }

private:
    friend struct FieldCodec<LoadedAnchoredPosition>;
    friend class Canvas;

    // Where the anchored position (0, 0) puts the pivot, in the parent's local space.
    Vector2 AnchorReference() const;
    // Runs the change and puts every rectangle of the sub-tree back at its anchored position.
    template <class F>
    void ChangeKeepingAnchoredPositions(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    LoadedAnchoredPosition loaded_;
};

}  // namespace Engine
