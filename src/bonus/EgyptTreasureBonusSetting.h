#pragma once

#include <cstdint>

// What a pick game is started with: the picks, extra arrows and starting free spins. A themed
// controller fills it from the number of bonus symbols and hands it to its start window.
struct EgyptTreasureBonusSetting {
    int32_t spins = 0;
    int32_t arrows = 0;
    int32_t freeSpins = 0;

    static constexpr EgyptTreasureBonusSetting Zero() { return {}; }
    constexpr bool operator==(const EgyptTreasureBonusSetting&) const = default;
};
