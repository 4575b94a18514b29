#include "engine/ui/ApproximateTextMeasurer.h"

#include <algorithm>

namespace engine {

namespace {

// Width of the glyph (or tag) at text[i], and how many bytes it takes.
struct Piece {
    enum class Kind { Glyph, Space, Break, Tag } kind;
    float width;
    size_t bytes;
};

Piece NextPiece(std::string_view text, size_t i, TextStyle const& style)
{
    float const glyph = style.size * ApproximateTextMeasurer::kCharacterWidth;
    char const c = text[i];
    if (c == '\n')
        return { Piece::Kind::Break, 0, 1 };
    if (c == ' ' || c == '\t')
        return { Piece::Kind::Space, glyph, 1 };
    if (c == '<' && style.richText) {
        size_t const close = text.find('>', i);
        if (close != std::string_view::npos) {
            std::string_view const tag = text.substr(i + 1, close - i - 1);
            bool const sprite = tag.starts_with("sprite");
            return { sprite ? Piece::Kind::Glyph : Piece::Kind::Tag, sprite ? style.size : 0, close - i + 1 };
        }
    }
    // One code point: a lead byte and its continuation bytes.
    size_t bytes = 1;
    while (i + bytes < text.size() && (static_cast<unsigned char>(text[i + bytes]) & 0xC0) == 0x80)
        ++bytes;
    return { Piece::Kind::Glyph, glyph, bytes };
}

} // namespace

Vec2 ApproximateTextMeasurer::Measure(std::string_view text, TextStyle const& style, float maxWidth) const
{
    bool const wrap = style.wrap && maxWidth > 0;
    float widest = 0;
    float line = 0;         // width of the current line
    float pendingSpace = 0; // spaces after the last word, counted once the next word follows
    float word = 0;         // width of the word being read
    int lines = 1;

    auto endWord = [&] {
        if (word <= 0)
            return;
        if (wrap && line > 0 && line + pendingSpace + word > maxWidth) {
            widest = std::max(widest, line);
            ++lines;
            line = word;
        } else {
            line += pendingSpace + word;
        }
        pendingSpace = 0;
        word = 0;
    };

    for (size_t i = 0; i < text.size();) {
        Piece const piece = NextPiece(text, i, style);
        i += piece.bytes;
        switch (piece.kind) {
        case Piece::Kind::Glyph: word += piece.width; break;
        case Piece::Kind::Tag: break;
        case Piece::Kind::Space:
            endWord();
            pendingSpace += piece.width;
            break;
        case Piece::Kind::Break:
            endWord();
            // Trailing spaces count on an unwrapped line, as the backend draws them there.
            if (!wrap)
                line += pendingSpace;
            widest = std::max(widest, line);
            line = 0;
            pendingSpace = 0;
            ++lines;
            break;
        }
    }
    endWord();
    if (!wrap)
        line += pendingSpace;
    widest = std::max(widest, line);
    return { widest, static_cast<float>(lines) * style.size * style.lineSpacing };
}

} // namespace engine
