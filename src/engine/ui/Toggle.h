#pragma once

#include "engine/core/Object.h"
#include "engine/event/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off control. graphic (a checkmark object) is active exactly while it is on. In a
// group, switching one on switches the others off, and a group that does not allow switching
// off keeps its last toggle on. onValueChanged runs after the group has settled.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    Handle<GameObject> graphic;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    // Designers' initial value, and code that must not hear its own change.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData const& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;

    void Set(bool on, bool notify);
    void ShowGraphic();

    bool _isOn = false;
    Handle<ToggleGroup> _group;
};

} // namespace engine
