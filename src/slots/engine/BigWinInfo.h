#pragma once

// What the big-win window needs to count its stages: the three thresholds (multiples of the
// bet), the win and the bet.
struct BigWinInfo {
    float BigWinMultiplier = 7;
    float HugeWinMultiplier = 10;
    float MegaWinMultiplier = 15;
    float WinAmount = 0;
    float Bet = 0;

    BigWinInfo() = default;
    BigWinInfo(float big, float huge, float mega, float winAmount, float bet)
        : BigWinMultiplier(big)
        , HugeWinMultiplier(huge)
        , MegaWinMultiplier(mega)
        , WinAmount(winAmount)
        , Bet(bet)
    {
    }

    bool IsHuge() const { return CurrentMultiplier() >= HugeWinMultiplier; }
    bool IsMega() const { return CurrentMultiplier() >= MegaWinMultiplier; }

private:
    float CurrentMultiplier() const { return Bet != 0 ? WinAmount / Bet : 0; }
};
