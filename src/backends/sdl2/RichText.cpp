#include "backends/sdl2/RichText.h"

#include <charconv>

namespace backends {

namespace {

std::optional<engine::Color> ParseHexColor(std::string_view hex)
{
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (error != std::errc {} || end != hex.data() + hex.size())
        return std::nullopt;
    if (hex.size() == 6)
        return engine::Color::Rgb(value);
    return engine::Color::Rgb(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
}

class Parser {
public:
    explicit Parser(bool rich)
        : _rich(rich)
    {
    }

    std::vector<RichSpan> Run(std::string_view text)
    {
        size_t i = 0;
        while (i < text.size()) {
            if (_rich && text[i] == '<') {
                size_t const close = text.find('>', i);
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            _pending.push_back(text[i]);
            ++i;
        }
        Flush();
        return std::move(_spans);
    }

private:
    // True when the tag was understood (and so is not drawn).
    bool Tag(std::string_view tag)
    {
        if (tag.starts_with("sprite=")) {
            Flush();
            _spans.push_back(RichSpan { {}, std::nullopt, _bold > 0, true });
            return true;
        }
        if (tag.starts_with("color=")) {
            std::string_view value = tag.substr(6);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (!value.starts_with("#"))
                return false;
            auto color = ParseHexColor(value.substr(1));
            if (!color)
                return false;
            Flush();
            _colors.push_back(*color);
            return true;
        }
        if (tag == "/color") {
            Flush();
            if (!_colors.empty())
                _colors.pop_back();
            return true;
        }
        if (tag == "b") {
            Flush();
            ++_bold;
            return true;
        }
        if (tag == "/b") {
            Flush();
            if (_bold > 0)
                --_bold;
            return true;
        }
        return false;
    }

    void Flush()
    {
        if (_pending.empty())
            return;
        RichSpan span;
        span.text = std::move(_pending);
        _pending.clear();
        if (!_colors.empty())
            span.color = _colors.back();
        span.bold = _bold > 0;
        // Neighbours with the same look merge, so a label is as few draws as it can be.
        if (!_spans.empty() && !_spans.back().coin && _spans.back().color == span.color && _spans.back().bold == span.bold)
            _spans.back().text += span.text;
        else
            _spans.push_back(std::move(span));
    }

    bool _rich;
    std::vector<RichSpan> _spans;
    std::string _pending;
    std::vector<engine::Color> _colors;
    int _bold = 0;
};

} // namespace

std::vector<RichSpan> ParseRichText(std::string_view text, bool rich) { return Parser(rich).Run(text); }

} // namespace backends
