#pragma once

#include "backends/sdl2/Forward.h"
#include "backends/sdl2/RichText.h"
#include "engine/render/DrawList.h"

#include <string>
#include <string_view>
#include <vector>

namespace backends {

// Where every piece of a label goes, in pixels of the label's box (origin at its top-left,
// y down): lines broken and aligned, the font size after shrinking to fit. Plain data; the
// rasterizer turns it into pixels and the measurer reads its size.
struct TextLayout {
    struct Piece {
        size_t span = 0;  // into spans
        std::string text; // empty for the coin
        bool coin = false;
        int x = 0;
        int width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int y = 0; // top of the line
        int width = 0;
    };

    std::vector<RichSpan> spans;
    std::vector<Line> lines;
    std::string fontFile;
    int pixelSize = 0;  // the font size used, after auto-shrink
    int lineHeight = 0; // of one line of glyphs (ascent + descent)
    int ascent = 0;
    int coinSize = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    // The text's bounds in box pixels; may reach outside the box when it overflows.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return lines.empty() || width <= 0; }

    // Lays text out in a box of boxSize logical units drawn at pixelScale pixels per unit.
    // A box width of 0 or less never wraps (measuring a label's natural size).
    static TextLayout Build(FontCache& fonts, std::string const& fontFile, std::string_view text, engine::TextStyle const& style,
        engine::Vec2 boxSize, float pixelScale);
};

} // namespace backends
