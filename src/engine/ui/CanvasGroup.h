#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Fadeable.h"

namespace engine {

// Applies to its object and every descendant: alpha multiplies into their drawing,
// interactable false makes their controls ignore presses, blocksRaycasts false lets presses
// fall through them. ignoreParentGroups starts afresh below enclosing groups.
class CanvasGroup final : public Component, public Fadeable {
public:
    CanvasGroup() { MarkKind(Kind::CanvasGroup); }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
};

// Clips the drawing and the presses of its descendants to its rect (world bounds).
class RectMask final : public Component {
public:
    RectMask() { MarkKind(Kind::RectMask); }
};

} // namespace engine
