#pragma once

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace engine {

// A label: a string drawn in its rect with a TextStyle. The backend lays it out and draws
// rich text, "<sprite=0>" being the inline coin. color tints the style's gradient (and carries
// the alpha fades drive), so a Gold label stays gold under a white color.
class Text : public Graphic {
public:
    static constexpr std::string_view kCoinSprite = "<sprite=0>";

    TextStyle style;

    std::string const& String() const { return _text; }
    void SetText(std::string value) { _text = std::move(value); }

    // Gradient and outline from a named preset ("Gold", "Silver", ...). An unknown name is
    // logged and leaves the style as it was; false then.
    bool SetGradientPreset(std::string_view name);
    // A flat colour: top and bottom of the gradient alike.
    void SetTextColor(Color value)
    {
        style.top = value;
        style.bottom = value;
    }

    // The size the text takes laid out in this rect's width (wrapping when the style wraps),
    // as the world's text measurer sees it.
    Vec2 PreferredSize() const;

    void Draw(DrawContext& context) override;

private:
    std::string _text;
};

} // namespace engine
