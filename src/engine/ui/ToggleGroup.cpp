#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::Register(Toggle& toggle)
{
    Handle<Toggle> handle(&toggle);
    if (std::find(_toggles.begin(), _toggles.end(), handle) == _toggles.end())
        _toggles.push_back(handle);
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    Handle<Toggle> handle(&toggle);
    std::erase(_toggles, handle);
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const
{
    for (auto const& handle : _toggles)
        if (Toggle* toggle = handle.Get(); toggle && toggle->IsOn())
            return toggle;
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify)
{
    // A copy: listeners of the toggles switched off may change the group.
    auto const toggles = _toggles;
    for (auto const& handle : toggles)
        if (Toggle* toggle = handle.Get(); toggle && toggle != &on && toggle->IsOn()) {
            toggle->_isOn = false;
            toggle->ShowGraphic();
            if (notify)
                toggle->onValueChanged.Invoke(false);
        }
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
    auto const toggles = _toggles;
    for (auto const& handle : toggles)
        if (Toggle* toggle = handle.Get(); toggle && toggle->IsOn()) {
            toggle->_isOn = false;
            toggle->ShowGraphic();
            if (notify)
                toggle->onValueChanged.Invoke(false);
        }
}

} // namespace engine
