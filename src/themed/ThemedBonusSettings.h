#pragma once

#include "bonus/CSCSBonusGameSettings.h"
#include "bonus/CSLFBonusGameSettings.h"
#include "bonus/EgyptTreasureBonusSetting.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What a themed machine's bonus symbols are worth, by their number (more than five count as
// five; fewer than three give nothing, and the graves always open at least three).
namespace ThemedBonusSettings {

constexpr int Capped(int bonusCount) { return bonusCount > 5 ? 5 : bonusCount; }

// The pick games: 3, 4, 5 symbols give as many picks and one, two, three free spins.
constexpr EgyptTreasureBonusSetting Treasure(int bonusCount)
{
    int const n = Capped(bonusCount);
    if (n < 3)
        return EgyptTreasureBonusSetting::Zero();
    return { n, 0, n - 2 };
}

// The mill: 3, 4, 5 symbols give as many turns and 5, 7, 10 free spins.
constexpr CSLFBonusGameSettings Mill(int bonusCount)
{
    int const n = Capped(bonusCount);
    if (n < 3)
        return CSLFBonusGameSettings::Zero();
    constexpr std::array<int32_t, 3> freeSpins { 5, 7, 10 };
    return { n, 0, freeSpins[static_cast<size_t>(n - 3)] };
}

// The graves: four symbols open four, five open five, anything else three.
constexpr int32_t GraveCount(int bonusCount)
{
    int const n = Capped(bonusCount);
    return n == 4 || n == 5 ? n : 3;
}

// The sevens' direct award, one row per count from three to five. The table is content: the
// machine's "sevens-award" bonus object fills it (data/machines/SevenSlots.json).
using SevensTable = std::array<CSCSBonusGameSettings, 3>;

constexpr CSCSBonusGameSettings Sevens(int bonusCount, const SevensTable& table)
{
    int const n = Capped(bonusCount);
    if (n < 3)
        return {};
    return table[static_cast<size_t>(n - 3)];
}

} // namespace ThemedBonusSettings
