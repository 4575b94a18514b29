#include "engine/ui/TextPresets.h"

#include "engine/core/JsonReader.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, TextGradientPreset, std::less<>> presets;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

std::optional<TextGradientPreset> TextPresets::Find(std::string_view name)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.presets.find(name);
    if (it == registry.presets.end())
        return std::nullopt;
    return it->second;
}

void TextPresets::Register(std::string name, TextGradientPreset preset)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.presets[std::move(name)] = preset;
}

std::vector<std::string> TextPresets::Names()
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (auto const& [name, preset] : registry.presets)
        names.push_back(name);
    return names;
}

Result<std::vector<std::pair<std::string, TextGradientPreset>>> TextPresets::Parse(JsonNode const& root)
{
    TRY_VOID(root.ExpectObject({ "presets", "notes" }));
    JsonNode const list = TRY(root.Member("presets"));
    std::vector<std::pair<std::string, TextGradientPreset>> presets;
    for (auto const& [name, entry] : TRY(list.AsMembers())) {
        TRY_VOID(entry.ExpectObject({ "top", "bottom", "outline", "outlineWidth" }));
        TextGradientPreset preset;
        preset.top = TRY(entry.ColorValue("top"));
        preset.bottom = TRY(entry.ColorValue("bottom"));
        preset.outline = TRY(entry.ColorValue("outline"));
        preset.outlineWidth = TRY(entry.Float("outlineWidth", NumberRange::Between(0, 64), preset.outlineWidth));
        presets.emplace_back(name, preset);
    }
    return presets;
}

Result<void> TextPresets::LoadFile(std::filesystem::path const& file)
{
    JsonDocument const document = TRY(JsonDocument::Load(file));
    auto presets = TRY(Parse(document.Root()));
    for (auto& [name, preset] : presets)
        Register(std::move(name), preset);
    return Ok();
}

} // namespace engine
