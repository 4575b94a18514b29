#pragma once

#include "engine/core/Object.h"
#include "engine/event/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between min and max set by dragging or by pressing anywhere along it. The fill
// rect's anchors stretch to the value inside its parent (the fill area); the handle rect's
// anchors sit at it inside its parent (the slide area), which also maps the pointer to a
// value (else the fill area, else the slider's own rect). A press on the handle keeps the
// grab point, so the handle does not jump.
class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    Handle<GameObject> fillRect;
    Handle<GameObject> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    // Keeps the value inside the new range (and says so when that changes it).
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);

    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized) { SetValue(_min + (_max - _min) * Clamp01(normalized)); }

    bool WantsDrag() const override { return true; }
    void OnPointerDown(PointerEventData const& event) override;
    void OnDrag(PointerEventData const& event) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float Clamped(float value) const;
    void UpdateVisuals();
    GameObject& SlideArea() const;
    bool Horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    // 0..1 along the slide area for a world point, the grab offset taken off.
    float NormalizedAt(Vec2 world) const;

    float _min = 0;
    float _max = 1;
    float _value = 0;
    bool _wholeNumbers = false;
    float _grabOffset = 0; // along the axis, in the slide area's units
};

} // namespace engine
