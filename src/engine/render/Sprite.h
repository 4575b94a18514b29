#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace engine {

// A picture the game can draw: a name, its native size and its 9-slice insets. Shared and
// immutable; the backend turns the file into a texture when it is first drawn.
struct Sprite {
    std::string name;
    std::string file; // absolute path; empty for a built-in sprite
    Vec2 size { 0, 0 };
    float border[4] { 0, 0, 0, 0 }; // left, bottom, right, top insets in pixels
    bool missing = false;           // drawn as the fallback checker pattern

    bool IsSliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace engine
