#include "engine/ui/Slider.h"

#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::SetRange(float min, float max)
{
    _min = min;
    _max = max;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole)
{
    _wholeNumbers = whole;
    Set(_value, true);
}

float Slider::Clamped(float value) const
{
    float const lo = std::min(_min, _max);
    float const hi = std::max(_min, _max);
    value = std::clamp(value, lo, hi);
    return _wholeNumbers ? std::round(value) : value;
}

float Slider::NormalizedValue() const
{
    if (std::fabs(_max - _min) < 1e-9f)
        return 0;
    return Clamp01((_value - _min) / (_max - _min));
}

void Slider::Set(float value, bool notify)
{
    float const clamped = Clamped(value);
    if (clamped == _value)
        return;
    _value = clamped;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals()
{
    float const t = NormalizedValue();
    int const axis = Horizontal() ? 0 : 1;
    auto set = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (auto* fill = fillRect.Get()) {
        auto& rect = fill->Rect();
        set(rect.anchorMin, Reversed() ? 1 - t : 0);
        set(rect.anchorMax, Reversed() ? 1 : t);
    }
    if (auto* handle = handleRect.Get()) {
        auto& rect = handle->Rect();
        set(rect.anchorMin, Reversed() ? 1 - t : t);
        set(rect.anchorMax, Reversed() ? 1 - t : t);
    }
}

GameObject& Slider::SlideArea() const
{
    if (auto* handle = handleRect.Get(); handle && handle->Parent())
        return *handle->Parent();
    if (auto* fill = fillRect.Get(); fill && fill->Parent())
        return *fill->Parent();
    return Owner();
}

float Slider::NormalizedAt(Vec2 world) const
{
    auto const& area = SlideArea().Rect();
    engine::Rect const r = area.LocalRect();
    Vec2 const local = area.WorldToLocal().Apply(world);
    float const along = Horizontal() ? local.x - _grabOffset : local.y - _grabOffset;
    float const length = Horizontal() ? r.width : r.height;
    if (length <= 0)
        return NormalizedValue();
    float const t = Clamp01((along - (Horizontal() ? r.x : r.y)) / length);
    return Reversed() ? 1 - t : t;
}

void Slider::OnPointerDown(PointerEventData const& event)
{
    Selectable::OnPointerDown(event);
    if (!IsInteractable())
        return;
    _grabOffset = 0;
    auto* handle = handleRect.Get();
    if (handle && handle->ActiveInHierarchy() && handle->Rect().ContainsWorldPoint(event.position)) {
        // Grabbed the handle: keep the point it was grabbed at under the pointer.
        auto const& area = SlideArea().Rect();
        Vec2 const press = area.WorldToLocal().Apply(event.position);
        Vec2 const centre = area.WorldToLocal().Apply(handle->Rect().WorldBounds().Center());
        _grabOffset = Horizontal() ? press.x - centre.x : press.y - centre.y;
        return;
    }
    SetNormalizedValue(NormalizedAt(event.position));
}

void Slider::OnDrag(PointerEventData const& event)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    SetNormalizedValue(NormalizedAt(event.position));
}

} // namespace engine
