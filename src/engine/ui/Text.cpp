#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextPresets.h"

namespace engine {

bool Text::SetGradientPreset(std::string_view name)
{
    auto preset = TextPresets::Find(name);
    if (!preset) {
        LOG_WARNING("Text gradient preset '", name, "' is unknown (label ", Owner().Path(), ")");
        return false;
    }
    style.top = preset->top;
    style.bottom = preset->bottom;
    style.outline = preset->outline;
    style.outlineWidth = preset->outlineWidth;
    return true;
}

Vec2 Text::PreferredSize() const { return GetWorld().Measurer().Measure(_text, style, Rect().Size().x); }

void Text::Draw(DrawContext& context)
{
    if (_text.empty())
        return;
    engine::Rect const r = context.rect;
    auto& command = context.Add(DrawCommand::Kind::Text);
    command.corners[0] = context.transform.Apply({ r.x, r.y });
    command.corners[1] = context.transform.Apply({ r.x + r.width, r.y });
    command.corners[2] = context.transform.Apply({ r.x + r.width, r.y + r.height });
    command.corners[3] = context.transform.Apply({ r.x, r.y + r.height });
    command.text = _text;
    command.style = style;
    // The layout happens at the label's drawn scale: a label shrinking to nothing (a board
    // scaling in from 0) has no size to lay out in yet.
    Affine const& m = context.transform;
    float const scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (scale < 0.01f) {
        context.list.commands.pop_back();
        return;
    }
    if (std::fabs(scale - 1) > 1e-4f) {
        command.style.size *= scale;
        command.style.outlineWidth *= scale;
        command.style.shadowOffset = command.style.shadowOffset * scale;
    }
    Color const c = DrawColor();
    command.color = c.WithAlpha(c.a * context.alpha);
}

} // namespace engine
