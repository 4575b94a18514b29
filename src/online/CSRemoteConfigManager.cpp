/*
 * Fetches a machine's symbol weights as text through FirebaseManager and turns them into a list,
 * or a list back into text. Reading is all or nothing: one bad entry rejects the whole text, so a
 * caller gets either a full list or none and can keep its own weights.
 */
#include "online/CSRemoteConfigManager.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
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
    // A weight of 2.5 for type 3 becomes {"percent":2.5,"type":3}; the type is written as a number
    // because Parse reads an integer.
    nlohmann::json out = nlohmann::json::array();
    for (auto const& entry : data)
        out.push_back({ { "percent", entry.percent }, { "type", static_cast<int>(entry.type) } });
    return out.dump();
}

std::optional<std::vector<CSSymbolPercent>> CSRemoteConfigManager::Parse(std::string const& text)
{
    if (text.empty())
        return std::nullopt;
    // The inner function returns a Result so that TRY can leave at the first error; Parse then
    // logs it and returns none.
    auto const read = [&text]() -> engine::Result<std::vector<CSSymbolPercent>> {
        nlohmann::json const json = TRY(engine::ParseJson(text, "remote configuration"));
        engine::JsonNode const root(json, "remote configuration");
        std::vector<CSSymbolPercent> list;
        // The machine loader's weight limit: a weight near the float range would swallow the rest.
        for (engine::JsonNode const& item : TRY(root.AsArray(1))) {
            // The range check comes before the cast, so the cast yields only values below
            // kSymbolTypeCount.
            int const type = TRY(item.Integer("type", 0, kSymbolTypeCount - 1));
            float const percent = TRY(item.Float("percent", engine::NumberRange::Between(0, 1'000'000)));
            list.push_back({ percent, static_cast<CSSymbolType>(type) });
        }
        return list;
    };
    auto list = read();
    if (list.IsError()) {
        LOG_WARNING(list.GetError().message, "; the machine's own weights are kept");
        return std::nullopt;
    }
    return std::move(list).Value();
}

} // namespace RemoteConfig
