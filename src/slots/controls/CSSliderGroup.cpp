#include "slots/controls/CSSliderGroup.h"

#include "engine/ui/Slider.h"

void CSSliderGroup::Awake()
{
    for (auto const& handle : sliders)
        if (auto* slider = handle.Get()) {
            engine::Handle<engine::Slider> moved = handle;
            _subscriptions.push_back(slider->onValueChanged.Subscribe([this, moved](float) {
                if (auto* s = moved.Get())
                    Changed(*s);
            }));
        }
}

void CSSliderGroup::OnDestroy() { _subscriptions.clear(); }

void CSSliderGroup::Changed(engine::Slider& moved)
{
    // Moving the others raises their own change events; those must not move the group again.
    if (_applying)
        return;
    _applying = true;
    for (size_t i = 1; i < sliders.size(); ++i) {
        if (auto* slider = sliders[i].Get())
            slider->SetNormalizedValue(slider->NormalizedValue() - (moved.NormalizedValue() - startValue));
        startValue = moved.NormalizedValue();
    }
    _applying = false;
}
