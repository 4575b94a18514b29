#include "engine/ui/TextPresets.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, TextGradientPreset, std::less<>> presets {
        { "Gold", { Color::Rgb(0xFFF3A3), Color::Rgb(0xE8940C), Color::Rgb(0x5E3200), 2 } },
        { "Silver", { Color::Rgb(0xFFFFFF), Color::Rgb(0xA3AEBC), Color::Rgb(0x343C48), 2 } },
        { "Green", { Color::Rgb(0xD2FF8C), Color::Rgb(0x2EA82B), Color::Rgb(0x0C3D0F), 2 } },
        { "Red", { Color::Rgb(0xFFB4A2), Color::Rgb(0xD31D1D), Color::Rgb(0x4A0606), 2 } },
        { "Blue", { Color::Rgb(0xAEE6FF), Color::Rgb(0x1E6BDF), Color::Rgb(0x0A2254), 2 } },
        { "Purple", { Color::Rgb(0xF2BEFF), Color::Rgb(0x8829D6), Color::Rgb(0x31104D), 2 } },
        { "White", { Color::Rgb(0xFFFFFF), Color::Rgb(0xE4E4E4), Color::Rgb(0x262626), 1.5f } },
    };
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

} // namespace engine
