#pragma once

#include "engine/ui/TextMeasurer.h"

namespace engine {

// Fontless measuring for headless runs: every character is 0.55 × size wide, an inline sprite
// is size wide, every line size × lineSpacing tall. Good enough for layout code and tests.
class ApproximateTextMeasurer final : public TextMeasurer {
public:
    static constexpr float kCharacterWidth = 0.55f;

    Vec2 Measure(std::string_view text, TextStyle const& style, float maxWidth = 0) const override;
};

} // namespace engine
