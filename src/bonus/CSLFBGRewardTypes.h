#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The rewards of the mill's segments. Coins are fixed amounts, not multiples of the bet.
// Stored values; never renumber.
enum class CSLFBGRewardTypes : int32_t {
    Coins_500 = 0,
    Coins_1000 = 1,
    Coins_2000 = 2,
    Coins_3000 = 3,
    FreeSpins_2 = 4,
    FreeSpins_5 = 5,
    FreeSpins_10 = 6,
    Multiplier_1 = 7,
    Multiplier_2 = 8,
    MillSpins_1 = 9,
    MillArrow_1 = 10,
    ExpandWild = 11,
};

inline constexpr int kCSLFBGRewardTypeCount = 12;

std::string_view CSLFBGRewardTypeName(CSLFBGRewardTypes type);
std::optional<CSLFBGRewardTypes> ParseCSLFBGRewardType(std::string_view name);
