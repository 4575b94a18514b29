#pragma once

#include "shared/LoadSceneName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "shared/CSSymbolPercent.h"

#include <optional>
#include <string>
#include <vector>

namespace RemoteConfig {

// Remote per-machine symbol weights ("symbols_" + scene name). Offline there are none, so every
// machine keeps the weights of its own content.
class CSRemoteConfigManager final : public engine::Component, public engine::Service<CSRemoteConfigManager> {
public:
    static constexpr char const* SYMBOL_RANDOM = "symbols_";

    std::optional<std::vector<CSSymbolPercent>> GetSymbolsRandomConfig(LoadSceneName scene) const;
    static std::string ToJson(std::vector<CSSymbolPercent> const& data);
    // Parses a weight list as the remote configuration stores it; none for an empty or bad text.
    static std::optional<std::vector<CSSymbolPercent>> Parse(std::string const& text);

protected:
    void Awake() override { ClaimInstance(this); }
};

} // namespace RemoteConfig
