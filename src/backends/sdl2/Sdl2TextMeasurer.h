#pragma once

#include "backends/sdl2/FontCache.h"
#include "engine/render/DrawList.h"
#include "engine/ui/TextMeasurer.h"

#include <string_view>

namespace engine {
class SpriteLibrary;
}

namespace backends {

// Measures labels with the same fonts and line breaking the renderer draws them with, so a
// box sized from a measurement holds its text exactly. Installed on the world by the desktop
// and offscreen backends; borrows the world's sprite library (for font files), which the
// world keeps alive as long as the measurer.
class Sdl2TextMeasurer final : public engine::TextMeasurer {
public:
    explicit Sdl2TextMeasurer(engine::SpriteLibrary const* library)
        : _library(library)
    {
    }

    // The logical size a label needs: its natural width, or its lines wrapped within
    // maxWidth when the style wraps and maxWidth > 0, and the height of those lines.
    engine::Vec2 Measure(std::string_view text, engine::TextStyle const& style, float maxWidth = 0) const override;

private:
    mutable FontCache _fonts; // open fonts are a cache; measuring changes nothing visible
    engine::SpriteLibrary const* _library;
};

} // namespace backends
