#include "online/CSRemoteConfigManager.h"

#include "online/FirebaseManager.h"

#include <nlohmann/json.hpp>

namespace RemoteConfig {

std::optional<std::vector<CSSymbolPercent>> CSRemoteConfigManager::GetSymbolsRandomConfig(LoadSceneName scene) const
{
    auto* firebase = FirebaseManager::Instance();
    if (!firebase)
        return std::nullopt;
    return Parse(firebase->GetConfigString(std::string(SYMBOL_RANDOM) + std::string(SceneNameText(scene))));
}

std::string CSRemoteConfigManager::ToJson(std::vector<CSSymbolPercent> const& data)
{
    nlohmann::json out = nlohmann::json::array();
    for (auto const& entry : data)
        out.push_back({ { "percent", entry.percent }, { "type", static_cast<int>(entry.type) } });
    return out.dump();
}

std::optional<std::vector<CSSymbolPercent>> CSRemoteConfigManager::Parse(std::string const& text)
{
    if (text.empty())
        return std::nullopt;
    try {
        std::vector<CSSymbolPercent> list;
        for (auto const& item : nlohmann::json::parse(text)) {
            int const type = item.at("type").get<int>();
            if (!IsValidSymbolType(type))
                return std::nullopt;
            list.push_back({ item.at("percent").get<float>(), static_cast<CSSymbolType>(type) });
        }
        if (list.empty())
            return std::nullopt;
        return list;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace RemoteConfig
