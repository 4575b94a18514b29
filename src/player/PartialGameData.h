#pragma once

#include "player/CSGameData.h"

#include <cstdint>

// The part of the player record the game server keeps: balance, experience and level.
struct PartialGameData {
    double coins_double = 0;
    double xp_double = 0;
    int32_t level = 0;

    static PartialGameData CreateFromGameData(const CSGameData& data)
    {
        PartialGameData partial;
        partial.FromGameData(data);
        return partial;
    }

    void FromGameData(const CSGameData& data)
    {
        coins_double = data.coins_double;
        xp_double = data.xp_double;
        level = data.level;
    }
};
