#pragma once

#include "shared/CSSymbolType.h"
#include "slots/engine/SymbolGrid.h"
#include "slots/machines/MachineDefinition.h"

#include <array>
#include <vector>

// Exact figures of a machine's base game, computed from the per-reel probabilities rather than
// sampled. Every visible cell is an independent weighted draw of its reel's generator, and a
// line takes one cell from each reel, so each line's run distribution is a product over its
// five reels; pairs of lines are coupled only through the cells they share.
struct ExactFigures {
    struct RunReturn {
        CSSymbolType type = CSSymbolType::SymbolNone;
        int length = 0;
        double probability = 0; // of this run on one line
        float factor = 0;       // its pay factor
    };

    // P(the weighted choice of reel c gives type t): the entry weights over the reel's total.
    // (The draw is a float walk; its rounding moves these by well under one part in a million.)
    std::array<std::array<double, kSymbolTypeCount>, kReelCount> reelProbabilities {};
    std::vector<RunReturn> runs;          // the paying runs of one line, by type then length
    double rtp = 0;                       // expected line win per unit total bet
    double volatility = 0;                // standard deviation of the win per unit bet of one spin
    double lineHitProbability = 0;        // P(a given line pays), averaged over the lines
    double scatterTriggerProbability = 0; // P(scatter line): 3+ scatters and fewer than 3 bonus
    double bonusTriggerProbability = 0;   // P(bonus line): 3+ bonus symbols

    // The share of rtp contributed by runs of one type.
    double RtpOf(CSSymbolType type) const;
};

ExactFigures ComputeExactFigures(const MachineDefinition& machine);

struct MachineFeatures;

// The exact shares of the free games and the bonus game, for machines whose wins do not cascade
// (a shift or an avalanche couples the evaluations of a spin; those machines are simulated).
// A free game of F spins lasts F / (1 - q) spins on average, q being the chance of three or
// more scatters in one of its evaluations, and every spin returns the line return of its reels
// (with expanding wilds: a reel showing a wild is all wild).
struct FeatureFigures {
    bool exact = false;                                   // false: the machine cascades, only the base figures above are exact
    std::array<double, kVisibleCells + 1> scatterLine {}; // P(scatter line of k scatters)
    std::array<double, kVisibleCells + 1> bonusLine {};   // P(bonus line of k bonus symbols)
    std::array<double, 2> retrigger {};                   // q without and with expanding wilds
    std::array<double, 2> lineRtp {};                     // a spin's line return without and with expanding wilds
    double freeGamesRtp = 0;                              // free games won with scatters
    double bonusCoinsRtp = 0;
    double bonusFreeGamesRtp = 0;
    double measurementCredit = 0; // 12 x bet per bonus line, outside the return
    double scatterFreeSpins = 0;  // average spins of a scatter free game
    double bonusFreeSpins = 0;    // average spins of a bonus free game
    double bonusValue = 0;        // average bonus game, coins and free games, x bet
    double truncated = 0;         // probability the mill's sums leave out

    double Rtp(double baseRtp) const { return baseRtp + freeGamesRtp + bonusCoinsRtp + bonusFreeGamesRtp; }
};

FeatureFigures ComputeFeatureFigures(
    const MachineDefinition& machine, const MachineFeatures& features, const ExactFigures& base, double totalBet);
