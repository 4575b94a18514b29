#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Forward.h"

namespace engine {

// Where a screen object sits inside its parent: anchors (fractions of the parent's rect), an
// anchored position, a size delta, a pivot, scale and z rotation. y grows upwards. Its owner
// is the GameObject that embeds it; the parent's rect is read on demand.
class RectTransform {
public:
    explicit RectTransform(GameObject& owner)
        : _owner(owner)
    {
    }

    Vec2 anchorMin { 0.5f, 0.5f };
    Vec2 anchorMax { 0.5f, 0.5f };
    Vec2 anchoredPosition { 0, 0 };
    Vec2 sizeDelta { 100, 100 };
    Vec2 pivot { 0.5f, 0.5f };
    Vec2 localScale { 1, 1 };
    float localRotation = 0; // degrees around z, counter-clockwise
    float localZ = 0;        // kept for 3-vector positions; never drawn

    // The object's own rect in its local space (pivot at the origin).
    Rect LocalRect() const { return LocalRectIn(ParentRect()); }
    // The same two, given the parent's local rect (a walk down the tree has it at hand).
    Rect LocalRectIn(Rect const& parentRect) const;
    Vec3 LocalPositionIn(Rect const& parentRect) const;
    Vec2 Size() const { return LocalRect().Size(); }
    void SetSize(Vec2 size); // keeps anchors; changes sizeDelta
    void SetSizeWithCurrentAnchors(Vec2 size) { SetSize(size); }
    void SetWidth(float width) { SetSize({ width, Size().y }); }
    void SetHeight(float height) { SetSize({ Size().x, height }); }

    // Pivot position relative to the parent's pivot (what a 3-vector local position means).
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    void SetLocalPositionX(float x);
    void SetLocalPositionY(float y);

    // World space: logical screen units, origin at the screen's lower-left corner.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    // Corners of the rect in world space: lower-left, lower-right, upper-right, upper-left.
    void WorldCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the world corners.
    Rect WorldBounds() const;
    bool ContainsWorldPoint(Vec2 world) const;

    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    // Stretches over the whole parent: anchors 0..1, no offsets.
    void Stretch();
    // Anchors and pivot at one point of the parent, e.g. (0.5, 0) for bottom centre.
    void AnchorAt(Vec2 anchor, Vec2 pivotPoint);
    void AnchorAt(Vec2 anchor) { AnchorAt(anchor, anchor); }
    void Set(Vec2 position, Vec2 size)
    {
        anchoredPosition = position;
        SetSize(size);
    }

    Vec3 LocalScale3() const { return { localScale.x, localScale.y, 1 }; }

private:
    Rect ParentRect() const;
    Vec2 AnchorReference(Rect const& parent) const;

    GameObject& _owner;
};

} // namespace engine
