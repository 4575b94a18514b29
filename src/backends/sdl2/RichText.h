#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backends {

// One stretch of a label with a single look: plain text, or the inline coin.
struct RichSpan {
    std::string text;
    std::optional<engine::Color> color; // from <color=#RRGGBB>; none: the style's gradient
    bool bold = false;
    bool coin = false; // <sprite=0>

    bool operator==(RichSpan const&) const = default;
};

// Splits a label into spans. With rich off, or for a tag it does not know, the text is kept
// as written. Tags: <sprite=0> (any index draws the coin), <color=#RRGGBB[AA]>...</color>,
// <b>...</b>; colours and bold nest.
std::vector<RichSpan> ParseRichText(std::string_view text, bool rich);

} // namespace backends
