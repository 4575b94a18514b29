#include "engine/scene/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

Rect RectTransform::ParentRect() const
{
    GameObject const* parent = _owner.Parent();
    if (!parent)
        return _owner.GetWorld().ScreenRect();
    return parent->Rect().LocalRect();
}

Rect RectTransform::LocalRectIn(Rect const& parent) const
{
    Vec2 const size { (anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x, (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y };
    return { -pivot.x * size.x, -pivot.y * size.y, size.x, size.y };
}

void RectTransform::SetSize(Vec2 size)
{
    Rect const parent = ParentRect();
    sizeDelta = { size.x - (anchorMax.x - anchorMin.x) * parent.width, size.y - (anchorMax.y - anchorMin.y) * parent.height };
}

Vec2 RectTransform::AnchorReference(Rect const& parent) const
{
    Vec2 const lo { parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height };
    Vec2 const hi { parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height };
    return { lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y };
}

Vec3 RectTransform::LocalPosition() const { return LocalPositionIn(ParentRect()); }

Vec3 RectTransform::LocalPositionIn(Rect const& parentRect) const
{
    Vec2 const p = AnchorReference(parentRect) + anchoredPosition;
    return { p.x, p.y, localZ };
}

void RectTransform::SetLocalPosition(Vec3 position)
{
    anchoredPosition = position.XY() - AnchorReference(ParentRect());
    localZ = position.z;
}

void RectTransform::SetLocalPositionX(float x)
{
    Vec3 p = LocalPosition();
    p.x = x;
    SetLocalPosition(p);
}

void RectTransform::SetLocalPositionY(float y)
{
    Vec3 p = LocalPosition();
    p.y = y;
    SetLocalPosition(p);
}

Affine RectTransform::LocalToWorld() const
{
    Vec3 const local = LocalPosition();
    Affine const own = Affine::Trs(local.XY(), localRotation, localScale);
    GameObject const* parent = _owner.Parent();
    return parent ? parent->Rect().LocalToWorld() * own : own;
}

Vec3 RectTransform::Position() const
{
    GameObject const* parent = _owner.Parent();
    Vec3 const local = LocalPosition();
    if (!parent)
        return local;
    Vec2 const world = parent->Rect().LocalToWorld().Apply(local.XY());
    return { world.x, world.y, local.z };
}

void RectTransform::SetPosition(Vec3 world)
{
    GameObject const* parent = _owner.Parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    Vec2 const local = parent->Rect().WorldToLocal().Apply(world.XY());
    SetLocalPosition({ local.x, local.y, world.z });
}

void RectTransform::WorldCorners(Vec2 out[4]) const
{
    Rect const r = LocalRect();
    Affine const m = LocalToWorld();
    out[0] = m.Apply({ r.x, r.y });
    out[1] = m.Apply({ r.x + r.width, r.y });
    out[2] = m.Apply({ r.x + r.width, r.y + r.height });
    out[3] = m.Apply({ r.x, r.y + r.height });
}

Rect RectTransform::WorldBounds() const
{
    Vec2 c[4];
    WorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const
{
    Vec2 const local = WorldToLocal().Apply(world);
    return LocalRect().Contains(local);
}

Vec2 RectTransform::OffsetMin() const { return anchoredPosition - sizeDelta.Scale(pivot); }
Vec2 RectTransform::OffsetMax() const { return anchoredPosition + sizeDelta.Scale(Vec2 { 1, 1 } - pivot); }

void RectTransform::SetOffsetMin(Vec2 value)
{
    Vec2 const offset = value - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset.Scale(Vec2 { 1, 1 } - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value)
{
    Vec2 const offset = value - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset.Scale(pivot);
}

void RectTransform::Stretch()
{
    anchorMin = { 0, 0 };
    anchorMax = { 1, 1 };
    sizeDelta = { 0, 0 };
    anchoredPosition = { 0, 0 };
}

void RectTransform::AnchorAt(Vec2 anchor, Vec2 pivotPoint)
{
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotPoint;
}

} // namespace engine
