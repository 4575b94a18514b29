#pragma once

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

#include <ostream>
#include <string>

// Screen-space checks for layouts: where an object ends up on the screen, whether two overlap,
// whether one lies inside another.
namespace testing_support {

inline engine::Rect ScreenRect(engine::GameObject const& object) { return object.Rect().WorldBounds(); }

// More than a hairline in common (touching edges do not count).
inline bool Overlap(engine::Rect const& a, engine::Rect const& b, float tolerance = 0.5f)
{
    auto const common = engine::Rect::Intersect(a, b);
    return common.width > tolerance && common.height > tolerance;
}

inline bool Inside(engine::Rect const& inner, engine::Rect const& outer, float tolerance = 0.5f)
{
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance && inner.x + inner.width <= outer.x + outer.width + tolerance &&
        inner.y + inner.height <= outer.y + outer.height + tolerance;
}

inline std::string Describe(engine::Rect const& r)
{
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
        std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height)) + ")";
}

} // namespace testing_support
