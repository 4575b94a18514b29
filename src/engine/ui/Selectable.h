#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/ui/Forward.h"

namespace engine {

// Tints of a control's target graphic per state; multiplied into the graphic's own colour.
struct ColorBlock {
    Color normal = Color::White();
    Color pressed = Color::Rgb(0xC8C8C8);
    Color disabled = Color::Rgb(0xC8C8C8, 0.5f);
};

enum class SelectionTransition { None, ColorTint };

// The base of pressable controls: interactable (its own flag and every enclosing canvas
// group), a state tint on its target graphic (the graphic on its own object unless set), and
// an optional press scale of its object. Subclasses that override a hook call this one's.
class Selectable : public Component, public PointerHandler {
public:
    Handle<Graphic> targetGraphic;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    bool scaleOnPress = false;
    float pressedScale = 0.95f;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Its own flag, and no enclosing canvas group says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData const& event) override;
    void OnPointerUp(PointerEventData const& event) override;

protected:
    enum class State { Normal, Pressed, Disabled };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Notices a canvas group turning the control off or on again.
    void Update() override;

    State CurrentState() const;
    void ApplyState();

private:
    void Release();

    bool _interactable = true;
    bool _pressed = false;
    bool _scaled = false;
    Vec2 _restScale { 1, 1 };
    State _shown = State::Normal;
    bool _shownOnce = false;
};

} // namespace engine
