#pragma once

#include "slots/engine/SpecialLine.h"

#include <cmath>
#include <cstdint>
#include <string>

// The tally of a simulation run: what the math path and the full game path both fill one spin
// at a time, so their figures compare directly. Merge combines tallies in a fixed order.
struct SimulationResult {
    std::string machine;
    uint64_t seed = 0;
    int threads = 1;
    double betPerSpin = 0;
    float bigWinMultiplier = 7;
    float hugeWinMultiplier = 10;
    float megaWinMultiplier = 15;

    uint64_t spins = 0;
    double totalBet = 0;
    double totalWin = 0;
    double sumRatio = 0;        // sum over spins of win / bet
    double sumRatioSquared = 0;
    double maxRatio = 0;
    uint64_t hits = 0;          // spins with a line win
    uint64_t bigWins = 0;       // win >= bigWinMultiplier x bet
    uint64_t hugeWins = 0;
    uint64_t megaWins = 0;
    uint64_t fiveInRows = 0;    // spins with a five-in-a-row line
    uint64_t scatterTriggers = 0;
    uint64_t bonusTriggers = 0;

    void AddSpin(double bet, double win, SpecialLineKind special, bool fiveInRow)
    {
        ++spins;
        totalBet += bet;
        totalWin += win;
        double const ratio = bet > 0 ? win / bet : 0.0;
        sumRatio += ratio;
        sumRatioSquared += ratio * ratio;
        maxRatio = ratio > maxRatio ? ratio : maxRatio;
        hits += win > 0 ? 1 : 0;
        // The controller's test: multiplier x total bet <= win.
        bigWins += static_cast<double>(bigWinMultiplier) * bet <= win && win > 0 ? 1 : 0;
        hugeWins += static_cast<double>(hugeWinMultiplier) * bet <= win && win > 0 ? 1 : 0;
        megaWins += static_cast<double>(megaWinMultiplier) * bet <= win && win > 0 ? 1 : 0;
        fiveInRows += fiveInRow ? 1 : 0;
        scatterTriggers += special == SpecialLineKind::Scatter ? 1 : 0;
        bonusTriggers += special == SpecialLineKind::Bonus ? 1 : 0;
    }

    void Merge(const SimulationResult& other)
    {
        spins += other.spins;
        totalBet += other.totalBet;
        totalWin += other.totalWin;
        sumRatio += other.sumRatio;
        sumRatioSquared += other.sumRatioSquared;
        maxRatio = other.maxRatio > maxRatio ? other.maxRatio : maxRatio;
        hits += other.hits;
        bigWins += other.bigWins;
        hugeWins += other.hugeWins;
        megaWins += other.megaWins;
        fiveInRows += other.fiveInRows;
        scatterTriggers += other.scatterTriggers;
        bonusTriggers += other.bonusTriggers;
    }

    // Total win over total bet.
    double Rtp() const { return totalBet > 0 ? totalWin / totalBet : 0.0; }
    // Standard deviation of the win per unit bet of one spin.
    double Volatility() const
    {
        if (spins < 2)
            return 0;
        double const n = static_cast<double>(spins);
        double const mean = sumRatio / n;
        double const variance = (sumRatioSquared - n * mean * mean) / (n - 1);
        return variance > 0 ? std::sqrt(variance) : 0.0;
    }
    // Half the width of the 95 % confidence interval of the return (normal approximation).
    double RtpHalfWidth95() const { return spins > 0 ? 1.96 * Volatility() / std::sqrt(static_cast<double>(spins)) : 0.0; }
    double HitFrequency() const { return Share(hits); }
    double Share(uint64_t count) const { return spins > 0 ? static_cast<double>(count) / static_cast<double>(spins) : 0.0; }
};
