#pragma once

#include "engine/core/Math.h"

namespace engine {

// Anything whose alpha a fade tween may drive (pictures, labels, canvas groups).
class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

// Anything whose colour a colour tween may drive.
class Colorable {
public:
    virtual ~Colorable() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

} // namespace engine
