#pragma once

#include "engine/event/Event.h"
#include "engine/ui/Button.h"

// The spin button: a button that also reports the press and the release, which the
// press-and-hold auto-spin control listens to.
class CSSpinButton final : public engine::Button {
public:
    engine::Event<> onPressed;
    engine::Event<> onReleased;

    void OnPointerDown(engine::PointerEventData const& event) override
    {
        Button::OnPointerDown(event);
        if (IsInteractable())
            onPressed.Invoke();
    }
    void OnPointerUp(engine::PointerEventData const& event) override
    {
        Button::OnPointerUp(event);
        onReleased.Invoke();
    }
};
