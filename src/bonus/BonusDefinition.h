#pragma once

#include "bonus/BonusRandomSettings.h"
#include "bonus/CSCSBonusGameSettings.h"
#include "bonus/CSLFBGRewardTypes.h"
#include "bonus/CSLFBonusGameSettings.h"
#include "bonus/CSSwitch.h"
#include "bonus/CSZLBGRewardTypes.h"
#include "bonus/EgyptTreasureBonusSetting.h"
#include "engine/core/Result.h"
#include "slots/engine/CSAnimationData.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

struct MachineDefinition;

enum class BonusGameKind { Pick, Mill, Graves, SevensAward };

struct PickBonusDefinition {
    int objects = 0;
    std::string title = "PICK A TREASURE"; // over the objects
    CSSwitch deal = CSSwitch::On;
    bool giveInitialFreeSpins = true;
    std::vector<BonusRandomSettings::RandomData> rewards; // the table, in deal order
    CSAnimationData open;                                 // the opening of an object
};

struct MillBonusDefinition {
    std::vector<CSLFBGRewardTypes> segments; // around the wheel
    int arrows = 1;
};

struct GraveHandDefinition {
    std::vector<CSZLBGRewardTypes> rewards;
    CSAnimationData rise;
};

struct GravesBonusDefinition {
    int graves = 0;
    std::vector<GraveHandDefinition> hands;
};

struct SevensAwardDefinition {
    std::array<std::optional<CSCSBonusGameSettings>, 6> bySymbols; // index: bonus symbols

    // The award for n bonus symbols (capped at 5); nothing for a count without a record.
    CSCSBonusGameSettings ForBonusSymbols(int n) const;
};

// A machine's bonus game as its definition's "bonus" object describes it (docs/bonus-format.md),
// validated. Read-only after loading.
struct BonusDefinition {
    BonusGameKind game = BonusGameKind::Pick;
    std::string art; // sprite name prefix: "egypt"
    // The machine's own words: the start window's title and line, the result window's headline.
    std::string startTitle;
    std::string startText;
    std::string winTitle;
    PickBonusDefinition pick;
    MillBonusDefinition mill;
    GravesBonusDefinition graves;
    SevensAwardDefinition sevens;

    // What the start windows are given for n bonus symbols: 3, 4, 5 picks (n − 2 free spins)
    // for a pick game; 3, 4, 5 turns and 5, 7, 10 free spins for the mill; 4 or 5 graves for 4
    // or 5 symbols and 3 for any other count.
    static EgyptTreasureBonusSetting PickSettingsFor(int bonusSymbols);
    static CSLFBonusGameSettings MillSettingsFor(int bonusSymbols);
    static int GraveCountFor(int bonusSymbols);
};

std::string_view BonusGameKindName(BonusGameKind kind);

// Reads a "bonus" object. Errors read "<file>: bonus.<field>: <reason>"; machineName gives the
// default sprite prefix.
engine::Result<BonusDefinition> ParseBonusDefinition(nlohmann::json const& bonus, std::string const& file, std::string const& machineName);

// The machine's bonus game; nullopt when its definition has no "bonus" object.
engine::Result<std::optional<BonusDefinition>> LoadBonusDefinition(MachineDefinition const& machine);
