#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A named look for labels: a vertical gradient and an outline that suits it.
struct TextGradientPreset {
    Color top;
    Color bottom;
    Color outline;
    float outlineWidth = 2;
};

// The process-wide registry of label presets ("Gold", "Silver", "Green", "Red", "Blue",
// "Purple", "White" are built in). Register at start-up; lookups are safe from any thread.
class TextPresets {
public:
    static std::optional<TextGradientPreset> Find(std::string_view name);
    // Adds or replaces a preset.
    static void Register(std::string name, TextGradientPreset preset);
    static std::vector<std::string> Names();
};

} // namespace engine
