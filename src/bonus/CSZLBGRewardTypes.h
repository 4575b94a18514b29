#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The rewards a hand can hold. Coins are fixed amounts, not multiples of the bet. Stored
// values; never renumber.
enum class CSZLBGRewardTypes : int32_t {
    Coins_500 = 0,
    Coins_1000 = 1,
    Coins_2000 = 2,
    FreeSpins_3 = 3,
    FreeSpins_5 = 4,
    FreeSpins_8 = 5,
    Multiplier_1 = 6,
    Multiplier_2 = 7,
};

inline constexpr int kCSZLBGRewardTypeCount = 8;

std::string_view CSZLBGRewardTypeName(CSZLBGRewardTypes type);
std::optional<CSZLBGRewardTypes> ParseCSZLBGRewardType(std::string_view name);
