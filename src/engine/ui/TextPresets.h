#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class JsonNode;

// A named look for labels: a vertical gradient and an outline that suits it.
struct TextGradientPreset {
    Color top;
    Color bottom;
    Color outline;
    float outlineWidth = 2;
};

// The process-wide registry of label presets. The engine has none of its own: the game loads
// its palette (data/text-presets.json) at start-up. Lookups are safe from any thread.
class TextPresets {
public:
    static std::optional<TextGradientPreset> Find(std::string_view name);
    // Adds or replaces a preset.
    static void Register(std::string name, TextGradientPreset preset);
    static std::vector<std::string> Names();

    // { "presets": { "Gold": { "top": "#FFF3A3", "bottom": "#E8940C", "outline": "#5E3200",
    // "outlineWidth": 2 }, ... } }; errors name the file and the field.
    static Result<std::vector<std::pair<std::string, TextGradientPreset>>> Parse(JsonNode const& root);
    // Registers every preset of the file (replacing those of the same name).
    static Result<void> LoadFile(std::filesystem::path const& file);
};

} // namespace engine
