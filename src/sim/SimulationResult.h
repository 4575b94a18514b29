#pragma once

#include "slots/engine/ScatterBonusLine.h"

#include <cmath>
#include <cstdint>
#include <string>

// One paid spin and everything it set off: its line wins (with every shift or avalanche that
// followed), the free games its scatters won, and the bonus game its bonus symbols opened with
// the free games that game gave. Both simulation paths fill one of these per paid spin.
struct SpinTally {
    double bet = 0;
    double baseWin = 0;     // line wins of the paid spin and its chain
    double firstWin = 0;    // line wins of its first evaluation (the only one that opens a big-win window)
    bool fiveInRow = false; // some base-game line was five in a row
    int evaluations = 0;    // base-game evaluations (1 + shifts or avalanches)
    SpecialLineKind special = SpecialLineKind::None;
    int specialSymbols = 0;

    int scatterFreeGames = 0;  // free games won with scatters (0 or 1)
    int scatterFreeSpins = 0;  // their spins played, retriggers included
    double scatterFreeWin = 0; // what they paid (multiplied)

    int bonusGames = 0;     // bonus games played (0 or 1)
    double bonusCoins = 0;  // coins the bonus game paid
    int bonusFreeGames = 0; // free games the bonus game gave
    int bonusFreeSpins = 0;
    double bonusFreeWin = 0;

    int retriggers = 0;           // spins added by scatters during free games
    double measurementCredit = 0; // measurement mode's fixed credit per bonus line (not in the return)

    double FreeWin() const { return scatterFreeWin + bonusFreeWin; }
    // What the player received for the spin; the measurement credit is no part of it.
    double Total() const { return baseWin + scatterFreeWin + bonusCoins + bonusFreeWin; }
};

// The tally of a simulation run: what the math path and the full game path both fill one paid
// spin at a time, so their figures compare directly. Merge combines tallies in a fixed order.
struct SimulationResult {
    std::string machine;
    uint64_t seed = 0;
    int threads = 1;
    int level = 1; // the player's level (bonus coin rewards scale with it)
    double betPerSpin = 0;
    float bigWinMultiplier = 7;
    float hugeWinMultiplier = 10;
    float megaWinMultiplier = 15;

    uint64_t spins = 0; // paid spins
    double totalBet = 0;
    double totalWin = 0; // base + free games + bonus coins
    double baseWin = 0;
    double scatterFreeWin = 0;
    double bonusCoins = 0;
    double bonusFreeWin = 0;
    double measurementCredit = 0;
    double sumRatio = 0; // sum over spins of the spin's total / bet
    double sumRatioSquared = 0;
    double sumBaseRatio = 0; // the same for the base game's line wins only
    double sumBaseRatioSquared = 0;
    double maxRatio = 0;  // largest spin total / bet
    uint64_t hits = 0;    // spins with a base-game line win
    uint64_t bigWins = 0; // base-game win >= bigWinMultiplier x bet
    uint64_t hugeWins = 0;
    uint64_t megaWins = 0;
    uint64_t bigWinWindows = 0; // first evaluation >= bigWinMultiplier x bet: the big-win windows a player sees
    uint64_t fiveInRows = 0;    // spins with a five-in-a-row line
    uint64_t evaluations = 0;   // base-game evaluations (cascades add to the spins)
    uint64_t scatterTriggers = 0;
    uint64_t bonusTriggers = 0;
    uint64_t scatterFreeGames = 0;
    uint64_t scatterFreeSpins = 0;
    uint64_t bonusGames = 0;
    uint64_t bonusFreeGames = 0;
    uint64_t bonusFreeSpins = 0;
    uint64_t retriggers = 0;

    void Add(const SpinTally& spin)
    {
        ++spins;
        double const bet = spin.bet;
        double const total = spin.Total();
        totalBet += bet;
        totalWin += total;
        baseWin += spin.baseWin;
        scatterFreeWin += spin.scatterFreeWin;
        bonusCoins += spin.bonusCoins;
        bonusFreeWin += spin.bonusFreeWin;
        measurementCredit += spin.measurementCredit;
        double const ratio = bet > 0 ? total / bet : 0.0;
        double const baseRatio = bet > 0 ? spin.baseWin / bet : 0.0;
        sumRatio += ratio;
        sumRatioSquared += ratio * ratio;
        sumBaseRatio += baseRatio;
        sumBaseRatioSquared += baseRatio * baseRatio;
        maxRatio = ratio > maxRatio ? ratio : maxRatio;
        double const win = spin.baseWin;
        hits += win > 0 ? 1 : 0;
        // The controller's test: multiplier x total bet <= win.
        bigWins += static_cast<double>(bigWinMultiplier) * bet <= win && win > 0 ? 1 : 0;
        hugeWins += static_cast<double>(hugeWinMultiplier) * bet <= win && win > 0 ? 1 : 0;
        megaWins += static_cast<double>(megaWinMultiplier) * bet <= win && win > 0 ? 1 : 0;
        bigWinWindows += static_cast<double>(bigWinMultiplier) * bet <= spin.firstWin && spin.firstWin > 0 ? 1 : 0;
        fiveInRows += spin.fiveInRow ? 1 : 0;
        evaluations += static_cast<uint64_t>(spin.evaluations);
        scatterTriggers += spin.special == SpecialLineKind::Scatter ? 1 : 0;
        bonusTriggers += spin.special == SpecialLineKind::Bonus ? 1 : 0;
        scatterFreeGames += static_cast<uint64_t>(spin.scatterFreeGames);
        scatterFreeSpins += static_cast<uint64_t>(spin.scatterFreeSpins);
        bonusGames += static_cast<uint64_t>(spin.bonusGames);
        bonusFreeGames += static_cast<uint64_t>(spin.bonusFreeGames);
        bonusFreeSpins += static_cast<uint64_t>(spin.bonusFreeSpins);
        retriggers += static_cast<uint64_t>(spin.retriggers);
    }

    // A spin of line wins only (no feature), as the base game alone would give.
    void AddSpin(double bet, double win, SpecialLineKind special, bool fiveInRow)
    {
        SpinTally spin;
        spin.bet = bet;
        spin.baseWin = win;
        spin.firstWin = win;
        spin.special = special;
        spin.fiveInRow = fiveInRow;
        spin.evaluations = 1;
        Add(spin);
    }

    void Merge(const SimulationResult& other)
    {
        spins += other.spins;
        totalBet += other.totalBet;
        totalWin += other.totalWin;
        baseWin += other.baseWin;
        scatterFreeWin += other.scatterFreeWin;
        bonusCoins += other.bonusCoins;
        bonusFreeWin += other.bonusFreeWin;
        measurementCredit += other.measurementCredit;
        sumRatio += other.sumRatio;
        sumRatioSquared += other.sumRatioSquared;
        sumBaseRatio += other.sumBaseRatio;
        sumBaseRatioSquared += other.sumBaseRatioSquared;
        maxRatio = other.maxRatio > maxRatio ? other.maxRatio : maxRatio;
        hits += other.hits;
        bigWins += other.bigWins;
        hugeWins += other.hugeWins;
        megaWins += other.megaWins;
        bigWinWindows += other.bigWinWindows;
        fiveInRows += other.fiveInRows;
        evaluations += other.evaluations;
        scatterTriggers += other.scatterTriggers;
        bonusTriggers += other.bonusTriggers;
        scatterFreeGames += other.scatterFreeGames;
        scatterFreeSpins += other.scatterFreeSpins;
        bonusGames += other.bonusGames;
        bonusFreeGames += other.bonusFreeGames;
        bonusFreeSpins += other.bonusFreeSpins;
        retriggers += other.retriggers;
    }

    // Total win over total bet, and its parts.
    double Rtp() const { return Part(totalWin); }
    double BaseRtp() const { return Part(baseWin); }
    double ScatterFreeRtp() const { return Part(scatterFreeWin); }
    double BonusRtp() const { return Part(bonusCoins + bonusFreeWin); }
    double Part(double win) const { return totalBet > 0 ? win / totalBet : 0.0; }

    // Standard deviation of the win per unit bet of one paid spin, features included.
    double Volatility() const { return Deviation(sumRatio, sumRatioSquared); }
    double BaseVolatility() const { return Deviation(sumBaseRatio, sumBaseRatioSquared); }
    // Half the width of the 95 % confidence interval of the return (normal approximation).
    double RtpHalfWidth95() const { return spins > 0 ? 1.96 * Volatility() / std::sqrt(static_cast<double>(spins)) : 0.0; }
    double HitFrequency() const { return Share(hits); }
    double Share(uint64_t count) const { return spins > 0 ? static_cast<double>(count) / static_cast<double>(spins) : 0.0; }
    // Average spins of a free game (retriggers included).
    double AverageScatterFreeSpins() const { return Ratio(scatterFreeSpins, scatterFreeGames); }
    double AverageBonusFreeSpins() const { return Ratio(bonusFreeSpins, bonusFreeGames); }

private:
    double Deviation(double sum, double sumSquared) const
    {
        if (spins < 2)
            return 0;
        double const n = static_cast<double>(spins);
        double const mean = sum / n;
        double const variance = (sumSquared - n * mean * mean) / (n - 1);
        return variance > 0 ? std::sqrt(variance) : 0.0;
    }
    static double Ratio(uint64_t a, uint64_t b) { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0; }
};
