#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::Group() const { return _group.Get(); }

void Toggle::SetGroup(ToggleGroup* group)
{
    if (auto* old = _group.Get(); old && IsActiveAndEnabled())
        old->Unregister(*this);
    _group = group;
    if (group && IsActiveAndEnabled()) {
        group->Register(*this);
        if (_isOn)
            group->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (auto* group = _group.Get()) {
        group->Register(*this);
        if (_isOn)
            group->NotifyToggleOn(*this, false);
    }
    ShowGraphic();
}

void Toggle::OnDisable()
{
    if (auto* group = _group.Get())
        group->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData const&)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!_isOn);
}

void Toggle::Set(bool on, bool notify)
{
    ToggleGroup* group = IsActiveAndEnabled() ? _group.Get() : nullptr;
    if (!on && _isOn && group && !group->allowSwitchOff) {
        bool otherOn = false;
        for (auto const& handle : group->_toggles)
            if (Toggle* other = handle.Get(); other && other != this && other->_isOn)
                otherOn = true;
        if (!otherOn)
            return; // the group keeps its last toggle on
    }
    if (_isOn == on) {
        ShowGraphic(); // a checkmark assigned after the value still shows it
        return;
    }
    _isOn = on;
    Handle<Toggle> self(this);
    if (on && group)
        group->NotifyToggleOn(*this, notify);
    if (!self)
        return;
    ShowGraphic();
    if (notify)
        onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic()
{
    if (auto* mark = graphic.Get())
        mark->SetActive(_isOn);
}

} // namespace engine
