#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What a pick-game reward adds to the game's totals. Stored values; never renumber.
enum class BonusRewardType : int32_t { Coins = 0, FreeSpins = 1, Multiplier = 2, Stop = 3 };

std::string_view BonusRewardTypeName(BonusRewardType type);
std::optional<BonusRewardType> ParseBonusRewardType(std::string_view name);
