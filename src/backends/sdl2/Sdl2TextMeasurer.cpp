#include "backends/sdl2/Sdl2TextMeasurer.h"

#include "backends/sdl2/TextLayout.h"

#include <algorithm>

namespace backends {

engine::Vec2 Sdl2TextMeasurer::Measure(std::string_view text, engine::TextStyle const& style, float maxWidth) const
{
    std::string const& file = _fonts.FileFor(style.font, _library);
    if (file.empty() || text.empty())
        return {};
    engine::TextStyle natural = style;
    natural.autoShrink = false; // the natural size is what shrinking would fit into a box
    TextLayout const layout = TextLayout::Build(_fonts, file, text, natural, { style.wrap ? maxWidth : 0.0f, 0.0f }, 1.0f);
    int widest = 0;
    for (auto const& line : layout.lines)
        widest = std::max(widest, line.width);
    return { static_cast<float>(widest), static_cast<float>(layout.height) };
}

} // namespace backends
