#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake()
{
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable()
{
    Release();
    ApplyState();
}

void Selectable::Update()
{
    if (CurrentState() != _shown)
        ApplyState();
}

void Selectable::SetInteractable(bool interactable)
{
    if (_interactable == interactable)
        return;
    _interactable = interactable;
    if (!interactable)
        Release();
    ApplyState();
}

bool Selectable::IsInteractable() const { return _interactable && Input::GroupsAllowInteraction(Owner()); }

Selectable::State Selectable::CurrentState() const
{
    if (!IsInteractable())
        return State::Disabled;
    return _pressed ? State::Pressed : State::Normal;
}

void Selectable::ApplyState()
{
    State const state = IsActiveAndEnabled() ? CurrentState() : State::Normal;
    if (_shownOnce && state == _shown)
        return;
    _shown = state;
    _shownOnce = true;
    if (transition != SelectionTransition::ColorTint)
        return;
    // On a live object Awake runs inside AddComponent, maybe before the graphic is added.
    if (targetGraphic.Id().IsNone())
        targetGraphic = GetComponent<Graphic>();
    if (auto* graphic = targetGraphic.Get()) {
        switch (state) {
        case State::Normal: graphic->tint = colors.normal; break;
        case State::Pressed: graphic->tint = colors.pressed; break;
        case State::Disabled: graphic->tint = colors.disabled; break;
        }
    }
}

void Selectable::OnPointerDown(PointerEventData const&)
{
    if (!IsInteractable())
        return;
    _pressed = true;
    if (scaleOnPress && !_scaled) {
        _restScale = Rect().localScale;
        Rect().localScale = _restScale * pressedScale;
        _scaled = true;
    }
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData const&)
{
    Release();
    ApplyState();
}

void Selectable::Release()
{
    _pressed = false;
    if (_scaled) {
        Rect().localScale = _restScale;
        _scaled = false;
    }
}

} // namespace engine
