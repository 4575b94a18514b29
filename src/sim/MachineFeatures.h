#pragma once

#include "bonus/BonusDefinition.h"
#include "engine/core/Random.h"
#include "engine/core/Result.h"
#include "slots/machines/MachineDefinition.h"

#include <array>
#include <optional>

// What a paid win does to the reels before the next evaluation of the same spin.
enum class ReelMechanic {
    None,
    Shift,     // pirate: every reel moves one column right, the last comes back first with new symbols
    Avalanche, // space: the winning symbols explode, the rest fall, new ones drop in from above
};

// What a bonus game hands the machine when it ends.
struct BonusAward {
    double coins = 0;        // paid at once
    int freeSpins = 0;       // free games that follow
    int multiplier = 2;      // their multiplier
    bool expandWild = false; // expanding wilds during those free games
};

// The expectation of one bonus game for a number of bonus symbols, from its table. Index e of
// the arrays: the free games are played without (0) or with (1) expanding wilds.
struct BonusExpectation {
    double coins = 0;
    std::array<double, 2> probability {};          // P(the free games have e)
    std::array<double, 2> spins {};                // E[free spins won, on e]
    std::array<double, 2> spinsTimesMultiplier {}; // E[free spins x the factor their wins take, on e]
    double truncated = 0;                          // probability left out of the sums (mill chains)
};

// The features of a machine as its controller kind and its "bonus" object make them, in the
// rules the game's controllers follow:
// - a scatter line of k symbols starts 2k free spins at multiplier 2; during free games each
//   evaluation with three or more scatters adds one spin, and no scatter or bonus line forms;
// - a bonus line opens the controller's bonus game (pick, mill, graves or the sevens' award),
//   whose free spins then play at the multiplier it won;
// - in measurement mode every bonus line also credits 12 x the total bet (kept apart: it is
//   no part of the machine's return);
// - free-game wins take the multiplier when it is above 1.
struct MachineFeatures {
    ReelMechanic mechanic = ReelMechanic::None;
    int freeSpinsPerScatter = 2;
    int scatterMultiplier = 2;
    int retriggerSpins = 1;
    double measurementCredit = 12;        // x total bet per bonus line
    int level = 1;                        // the player's level: pick-game coins are value x level x 2
    std::optional<BonusDefinition> bonus; // none: the bonus line opens nothing (no "bonus" object)

    // Fails when the bonus object is malformed or names a game the controller does not open.
    static engine::Result<MachineFeatures> For(const MachineDefinition& machine, int level);

    // One bonus game played with random picks, turns or opens, as a player who picks at random.
    BonusAward PlayBonus(int bonusSymbols, engine::Random& random) const;
    // Its exact expectation (a mill game longer than 80 turns is left out; the probability of
    // one is reported in truncated).
    BonusExpectation ExpectBonus(int bonusSymbols) const;
};

// The factor a free-game win takes from the panel's multiplier: the multiplier when above 1.
constexpr int FreeGameFactor(int multiplier) { return multiplier > 1 ? multiplier : 1; }

// The bonus game a themed controller kind opens; none for the plain CSReels, which opens the
// game its definition describes.
std::optional<BonusGameKind> BonusGameOfController(std::string_view controller);
ReelMechanic MechanicOfController(std::string_view controller);
