#pragma once

#include "backends/sdl2/FontCache.h"
#include "engine/render/DrawList.h"

#include <string_view>

namespace engine {
class SpriteLibrary;
}

namespace backends {

// Measures labels with the same fonts and line breaking the renderer draws them with, so a
// box sized from a measurement holds its text exactly. Borrows the world's sprite library
// (for font files), which outlives it.
class Sdl2TextMeasurer {
public:
    explicit Sdl2TextMeasurer(engine::SpriteLibrary const* library) : _library(library) { }

    // The logical size a label needs: its natural width, or its lines wrapped within
    // maxWidth when the style wraps and maxWidth > 0, and the height of those lines.
    engine::Vec2 Measure(std::string_view text, engine::TextStyle const& style, float maxWidth = 0);

private:
    FontCache _fonts;
    engine::SpriteLibrary const* _library;
};

} // namespace backends
