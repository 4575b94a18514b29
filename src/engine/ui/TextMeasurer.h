#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

#include <string_view>

namespace engine {

// Measures a label the way the backend will lay it out, so that game code can size panels
// and badges to their text. The backend installs its own on the world (World::SetTextMeasurer);
// without one the world uses ApproximateTextMeasurer.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // Width and height of text set in style. With style.wrap and maxWidth > 0 lines break at
    // spaces to fit maxWidth (a longer word overflows on a line of its own). Rich-text tags
    // take no room, except "<sprite=N>", which is one glyph.
    virtual Vec2 Measure(std::string_view text, TextStyle const& style, float maxWidth = 0) const = 0;
};

} // namespace engine
