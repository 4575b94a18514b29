#include "bonus/BonusRewardType.h"
#include "bonus/CSLFBGRewardTypes.h"
#include "bonus/CSZLBGRewardTypes.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 4> kBonusRewardTypes { "Coins", "FreeSpins", "Multiplier", "Stop" };
constexpr std::array<std::string_view, kCSLFBGRewardTypeCount> kMillRewards { "Coins_500", "Coins_1000", "Coins_2000", "Coins_3000",
    "FreeSpins_2", "FreeSpins_5", "FreeSpins_10", "Multiplier_1", "Multiplier_2", "MillSpins_1", "MillArrow_1", "ExpandWild" };
constexpr std::array<std::string_view, kCSZLBGRewardTypeCount> kGraveRewards { "Coins_500", "Coins_1000", "Coins_2000", "FreeSpins_3",
    "FreeSpins_5", "FreeSpins_8", "Multiplier_1", "Multiplier_2" };

template<typename Enum, size_t N>
std::string_view NameOf(std::array<std::string_view, N> const& names, Enum value)
{
    auto const index = static_cast<size_t>(value);
    return index < N ? names[index] : std::string_view("?");
}

template<typename Enum, size_t N>
std::optional<Enum> Parse(std::array<std::string_view, N> const& names, std::string_view name)
{
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace

std::string_view BonusRewardTypeName(BonusRewardType type) { return NameOf(kBonusRewardTypes, type); }
std::optional<BonusRewardType> ParseBonusRewardType(std::string_view name) { return Parse<BonusRewardType>(kBonusRewardTypes, name); }
std::string_view CSLFBGRewardTypeName(CSLFBGRewardTypes type) { return NameOf(kMillRewards, type); }
std::optional<CSLFBGRewardTypes> ParseCSLFBGRewardType(std::string_view name) { return Parse<CSLFBGRewardTypes>(kMillRewards, name); }
std::string_view CSZLBGRewardTypeName(CSZLBGRewardTypes type) { return NameOf(kGraveRewards, type); }
std::optional<CSZLBGRewardTypes> ParseCSZLBGRewardType(std::string_view name) { return Parse<CSZLBGRewardTypes>(kGraveRewards, name); }
