#pragma once

#include <cstdint>
#include <string>

// One machine's play statistics (bets, wins, bonus coins, free spins, return to player).
struct GameDataAnalytics {
    std::string name;
    int32_t spinCount = 0;
    double winCoins = 0;
    double winCoinsFormated = 0;
    double loseCoins = 0;
    double rtp = 0;
    int32_t freeSpinCount = 0;
    double bonusCoinsWin = 0;
    double bonusCoinsWinFormated = 0;
    double rtpWithBonus = 0;

    double totalWin() const { return bonusCoinsWin + winCoins; }

    bool operator==(const GameDataAnalytics&) const = default;
};
