#include "slots/engine/CSSymbolTemplate.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "online/CSRemoteConfigManager.h"
#include "online/FirebaseManager.h"
#include "slots/engine/CSSymbol.h"

std::vector<CSSymbolPercent> CSSymbolTemplate::Percents()
{
    if (auto* firebase = FirebaseManager::Instance(); firebase && firebase->IsWelcomeWildEnabled()) {
        for (auto& entry : percents)
            if (entry.type == CSSymbolType::SymbolWild) {
                entry.percent *= welcomeWildMultiplier;
                break;
            }
    }
    if (!isRandomConfigReceived) {
        if (auto* remote = RemoteConfig::CSRemoteConfigManager::Instance()) {
            if (auto list = remote->GetSymbolsRandomConfig(sceneName); list && !list->empty()) {
                isRandomConfigReceived = true;
                // The remote list replaces the machine's weights for every reel, not only for
                // the reel that read it first.
                percents = *list;
                return percents;
            }
        } else {
            LOG_ERROR("CSRemoteConfigManager.Instance == null");
        }
    }
    return percents;
}

std::string CSSymbolTemplate::GetIconForSymbolType(CSSymbolType type) const
{
    for (auto const& entry : data)
        if (entry.type == type)
            return entry.sprite;
    return {};
}

engine::Template CSSymbolTemplate::MakeTemplate()
{
    std::weak_ptr<CSSymbolTemplate> weak = weak_from_this();
    return { "Symbol", [weak, addSymbol = addSymbol](engine::GameObject& root) {
                root.AddComponent<engine::Image>().raycastTarget = false;
                auto& symbol = addSymbol ? addSymbol(root) : root.AddComponent<CSSymbol>();
                symbol.symbolTemplate = weak.lock();
            } };
}
