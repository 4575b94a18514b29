#pragma once

#include "engine/core/Math.h"
#include "slots/engine/CS2DBoolArray.h"
#include "slots/engine/CSLine.h"
#include "slots/engine/CSReelRandom.h"
#include "slots/engine/CSSymbolData.h"
#include "shared/CSSymbolPercent.h"
#include "slots/engine/SpinEvaluator.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How a machine's screen looks around the reels.
struct MachineTheme {
    std::string background; // sprite
    std::string reelFrame;  // sprite
    std::string music;      // music name for the sound manager
    std::map<std::string, engine::Color> colors;
};

// Everything that makes one slot machine, as loaded from data/machines/<name>.json and
// validated (MachineLoader.h): its symbols and pay rules, its weights and per-reel enabled
// table, its paylines, the screen parts it uses and its thresholds. Read-only after loading.
struct MachineDefinition {
    static constexpr int kReels = kReelCount;
    static constexpr int kRows = kVisibleRows;

    std::filesystem::path file; // where it was loaded from, for messages
    std::string name;           // scene name: "Egypt", "SevenSlots"
    std::string displayName;
    std::string controller;  // "CSReels" or a themed controller kind
    std::string bottomPanel; // "CSLFBottomPanel", "CSCSBottomPanel", ...
    std::string topPanel;    // "CSTopPanel", "CSLFTopPanel", ...
    int32_t minBet = 0;
    int32_t openLevel = 1;
    float bigWinMultiplier = 7;
    float hugeWinMultiplier = 10;
    float megaWinMultiplier = 15;
    MachineTheme theme;

    std::vector<CSSymbolData> symbols;      // one per type
    std::optional<CSSymbolData> wildExpand; // the expanding wild's visuals
    std::optional<CSSymbolData> wildExpandStay;
    std::vector<CSSymbolPercent> percents; // weight entries in content order
    CS2DBoolArray symbolEnabled;           // Item(entry, reel)
    std::vector<CSLine> lines;

    // Reserved for the features that read them; kept as written.
    nlohmann::json bonus;              // null when absent
    nlohmann::json freeGames;          // null when absent
    nlohmann::json controllerSettings; // the themed controller's own values; null when absent
    nlohmann::json notes;              // designer notes, never read

    const CSSymbolData* FindSymbol(CSSymbolType type) const
    {
        for (auto const& symbol : symbols)
            if (symbol.type == type)
                return &symbol;
        return nullptr;
    }

    CSReelRandom ReelRandom(int column) const { return CSReelRandom(percents, symbolEnabled, column); }
    SpinEvaluator MakeEvaluator() const { return SpinEvaluator(symbols, lines); }
};
