#pragma once

#include <cstdint>

// What the mill is started with: its turns, extra arrows and starting free spins. The mill
// slot fills it from the number of bonus symbols (3, 4, 5 give 3, 4, 5 turns and 5, 7, 10
// free spins).
struct CSLFBonusGameSettings {
    int32_t spins = 0;
    int32_t arrows = 0;
    int32_t freeSpins = 0;

    static constexpr CSLFBonusGameSettings Zero() { return {}; }
    constexpr bool operator==(const CSLFBonusGameSettings&) const = default;
};
