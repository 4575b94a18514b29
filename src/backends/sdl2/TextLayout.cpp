#include "backends/sdl2/TextLayout.h"

#include "backends/sdl2/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace backends {

namespace {

struct Token {
    enum class Kind { Word, Space, Break, Coin };
    Kind kind = Kind::Word;
    size_t span = 0;
    std::string text;
    int width = 0;
};

class Layouter {
public:
    Layouter(FontCache& fonts, std::string const& file, engine::TextStyle const& style)
        : _fonts(fonts)
        , _file(file)
        , _style(style)
    {
    }

    // One attempt at a font size; fills the layout's lines and bounds.
    bool Run(TextLayout& layout, int pixelSize)
    {
        layout.lines.clear();
        layout.pixelSize = pixelSize;
        TTF_Font* regular = _fonts.Get(_file, pixelSize, false);
        if (!regular)
            return false;
        layout.lineHeight = TTF_FontHeight(regular);
        layout.ascent = TTF_FontAscent(regular);
        layout.coinSize = std::max(1, layout.ascent);
        auto tokens = Tokenize(layout);
        Measure(layout, tokens);
        Wrap(layout, tokens);
        Merge(layout);
        Align(layout);
        return true;
    }

private:
    TTF_Font* FontFor(TextLayout const& layout, size_t span) { return _fonts.Get(_file, layout.pixelSize, layout.spans[span].bold); }

    int TextWidth(TTF_Font* font, std::string const& text)
    {
        int w = 0;
        int h = 0;
        if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
            return 0;
        return w;
    }

    int CoinAdvance(TextLayout const& layout) const { return layout.coinSize + std::max(1, layout.pixelSize / 10); }

    std::vector<Token> Tokenize(TextLayout const& layout)
    {
        std::vector<Token> tokens;
        for (size_t s = 0; s < layout.spans.size(); ++s) {
            RichSpan const& span = layout.spans[s];
            if (span.coin) {
                tokens.push_back({ Token::Kind::Coin, s, {}, 0 });
                continue;
            }
            for (char c : span.text) {
                Token::Kind const kind = c == '\n' ? Token::Kind::Break : (c == ' ' || c == '\t') ? Token::Kind::Space : Token::Kind::Word;
                if (c == '\r')
                    continue;
                if (kind == Token::Kind::Break) {
                    tokens.push_back({ kind, s, {}, 0 });
                    continue;
                }
                char const stored = kind == Token::Kind::Space ? ' ' : c;
                if (!tokens.empty() && tokens.back().kind == kind && tokens.back().span == s)
                    tokens.back().text.push_back(stored);
                else
                    tokens.push_back({ kind, s, std::string(1, stored), 0 });
            }
        }
        return tokens;
    }

    void Measure(TextLayout const& layout, std::vector<Token>& tokens)
    {
        for (auto& token : tokens) {
            if (token.kind == Token::Kind::Coin)
                token.width = CoinAdvance(layout);
            else if (!token.text.empty())
                token.width = TextWidth(FontFor(layout, token.span), token.text);
        }
    }

    // Greedy breaking at spaces; words glued to each other (a colour change inside a word,
    // a coin next to a number) move together. A word wider than the box keeps its own line.
    void Wrap(TextLayout& layout, std::vector<Token> const& tokens)
    {
        bool const wrap = _style.wrap && layout.boxWidth > 0;
        layout.lines.emplace_back();
        std::vector<Token const*> line;
        std::vector<Token const*> spaces;
        int lineWidth = 0;
        auto finish = [&] {
            auto& out = layout.lines.back();
            for (Token const* token : line)
                out.pieces.push_back({ token->span, token->text, token->kind == Token::Kind::Coin, 0, token->width });
            line.clear();
            spaces.clear();
            lineWidth = 0;
        };
        size_t i = 0;
        while (i < tokens.size()) {
            Token const& token = tokens[i];
            if (token.kind == Token::Kind::Break) {
                finish();
                layout.lines.emplace_back();
                ++i;
                continue;
            }
            if (token.kind == Token::Kind::Space) {
                spaces.push_back(&token);
                ++i;
                continue;
            }
            size_t end = i;
            int wordWidth = 0;
            while (end < tokens.size() && (tokens[end].kind == Token::Kind::Word || tokens[end].kind == Token::Kind::Coin)) {
                wordWidth += tokens[end].width;
                ++end;
            }
            int spaceWidth = 0;
            for (Token const* space : spaces)
                spaceWidth += space->width;
            if (wrap && !line.empty() && lineWidth + spaceWidth + wordWidth > layout.boxWidth) {
                finish();
                layout.lines.emplace_back();
            } else {
                line.insert(line.end(), spaces.begin(), spaces.end());
                lineWidth += spaceWidth;
            }
            spaces.clear();
            for (size_t k = i; k < end; ++k)
                line.push_back(&tokens[k]);
            lineWidth += wordWidth;
            i = end;
        }
        // Trailing spaces of the last line are dropped, like those at a wrap.
        finish();
    }

    // Neighbouring pieces of one span become one draw, measured whole so kerning holds.
    void Merge(TextLayout& layout)
    {
        for (auto& line : layout.lines) {
            std::vector<TextLayout::Piece> merged;
            for (auto& piece : line.pieces) {
                if (!merged.empty() && !piece.coin && !merged.back().coin && merged.back().span == piece.span)
                    merged.back().text += piece.text;
                else
                    merged.push_back(std::move(piece));
            }
            int x = 0;
            for (auto& piece : merged) {
                if (!piece.coin)
                    piece.width = TextWidth(FontFor(layout, piece.span), piece.text);
                piece.x = x;
                x += piece.width;
            }
            line.pieces = std::move(merged);
            line.width = x;
        }
    }

    void Align(TextLayout& layout)
    {
        TTF_Font* regular = _fonts.Get(_file, layout.pixelSize, false);
        int const skip = static_cast<int>(std::lround(TTF_FontLineSkip(regular) * std::max(0.0f, _style.lineSpacing)));
        int const count = static_cast<int>(layout.lines.size());
        int const blockHeight = count == 0 ? 0 : skip * (count - 1) + layout.lineHeight;
        int const column = static_cast<int>(_style.align) % 3; // left, centre, right
        int const row = static_cast<int>(_style.align) / 3;    // upper, middle, lower
        int const blockTop = row == 0 ? 0 : row == 1 ? (layout.boxHeight - blockHeight) / 2 : layout.boxHeight - blockHeight;
        int minX = 0;
        int maxX = 0;
        bool any = false;
        for (int i = 0; i < count; ++i) {
            auto& line = layout.lines[static_cast<size_t>(i)];
            line.y = blockTop + i * skip;
            int const offset = column == 0 ? 0 : column == 1 ? (layout.boxWidth - line.width) / 2 : layout.boxWidth - line.width;
            for (auto& piece : line.pieces)
                piece.x += offset;
            if (line.width > 0) {
                minX = any ? std::min(minX, offset) : offset;
                maxX = any ? std::max(maxX, offset + line.width) : offset + line.width;
                any = true;
            }
        }
        layout.left = minX;
        layout.top = blockTop;
        layout.width = any ? maxX - minX : 0;
        layout.height = any ? blockHeight : 0;
    }

    FontCache& _fonts;
    std::string const& _file;
    engine::TextStyle const& _style;
};

bool Fits(TextLayout const& layout)
{
    int const widest = [&] {
        int w = 0;
        for (auto const& line : layout.lines)
            w = std::max(w, line.width);
        return w;
    }();
    bool const widthFits = layout.boxWidth <= 0 || widest <= layout.boxWidth;
    bool const heightFits = layout.boxHeight <= 0 || layout.height <= layout.boxHeight;
    return widthFits && heightFits;
}

} // namespace

TextLayout TextLayout::Build(FontCache& fonts, std::string const& fontFile, std::string_view text, engine::TextStyle const& style,
    engine::Vec2 boxSize, float pixelScale)
{
    TextLayout layout;
    layout.fontFile = fontFile;
    layout.spans = ParseRichText(text, style.richText);
    layout.boxWidth = boxSize.x > 0 ? static_cast<int>(std::lround(boxSize.x * pixelScale)) : 0;
    layout.boxHeight = boxSize.y > 0 ? static_cast<int>(std::lround(boxSize.y * pixelScale)) : 0;
    int size = std::max(1, static_cast<int>(std::lround(style.size * pixelScale)));
    Layouter layouter(fonts, fontFile, style);
    if (!layouter.Run(layout, size))
        return layout;
    if (!style.autoShrink || Fits(layout))
        return layout;

    // Shrink towards the size the overflow suggests, then step down until it fits; a quarter
    // of the asked size is the floor (past that the label is unreadable anyway).
    int const floor = std::max(4, size / 4);
    for (int attempt = 0; attempt < 16 && size > floor; ++attempt) {
        int widest = 0;
        for (auto const& line : layout.lines)
            widest = std::max(widest, line.width);
        float ratio = 1;
        if (layout.boxWidth > 0 && widest > layout.boxWidth)
            ratio = std::min(ratio, static_cast<float>(layout.boxWidth) / static_cast<float>(widest));
        if (layout.boxHeight > 0 && layout.height > layout.boxHeight)
            ratio = std::min(ratio, static_cast<float>(layout.boxHeight) / static_cast<float>(layout.height));
        // Wrapped text reflows as it shrinks, so the height ratio overshoots; go halfway.
        if (style.wrap)
            ratio = std::sqrt(ratio);
        int const next = std::clamp(static_cast<int>(std::floor(static_cast<float>(size) * ratio)), floor, size - 1);
        size = next;
        layouter.Run(layout, size);
        if (Fits(layout))
            break;
    }
    return layout;
}

} // namespace backends
