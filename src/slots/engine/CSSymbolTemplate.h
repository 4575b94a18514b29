#pragma once

#include "shared/LoadSceneName.h"
#include "engine/scene/Template.h"
#include "slots/engine/CSSymbolData.h"
#include "shared/CSSymbolPercent.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CSSymbol;

// The symbol cell template of one machine, shared by its five reels: the symbol data of every
// kind, the machine's own weights and the remote-list state. Reading Percents() is not pure:
// the welcome-wild promotion multiplies the wild weight in place on every read.
class CSSymbolTemplate : public std::enable_shared_from_this<CSSymbolTemplate> {
public:
    std::vector<CSSymbolData> data;
    std::optional<CSSymbolData> wildExpand;
    std::optional<CSSymbolData> wildExpandStay;
    LoadSceneName sceneName = LoadSceneName::None;
    std::vector<CSSymbolPercent> percents;
    float welcomeWildMultiplier = 1.2f;
    bool isRandomConfigReceived = false;
    // Adds the cell's symbol component; a themed machine's own symbol kind when set.
    std::function<CSSymbol&(engine::GameObject& cell)> addSymbol;

    // The weight list a reel built from this template uses.
    std::vector<CSSymbolPercent> Percents();
    // The first data entry of that type's still picture name; empty when there is none.
    std::string GetIconForSymbolType(CSSymbolType type) const;

    // Builds one cell: a picture with a CSSymbol reading this template.
    engine::Template MakeTemplate();
};
