#pragma once

#include "engine/event/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A pressable control: onClick runs on a press and release over it without a drag, while it
// is interactable. A listener may destroy the button (or its screen); the click then stops.
class Button : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData const& event) override;
    // Clicks as a tap would (keys, scripts); nothing when not interactable.
    void Press();
};

} // namespace engine
