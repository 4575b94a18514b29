#pragma once

#include <cstdint>

// The sevens slot's direct award for its bonus symbols: free spins, fixed coins and the free
// games' multiplier.
struct CSCSBonusGameSettings {
    int32_t freeSpins = 0;
    float coins = 0;
    int32_t multiplier = 0;

    constexpr bool operator==(const CSCSBonusGameSettings&) const = default;
};
