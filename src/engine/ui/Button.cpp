#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData const&) { Press(); }

void Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    // A listener may destroy this button: nothing below may touch it unless it survived.
    Handle<Button> self(this);
    onClick.Invoke();
    if (!self || self->Owner().IsDestroying())
        return;
    ApplyState();
}

} // namespace engine
