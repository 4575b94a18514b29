#pragma once

#include <string_view>

// Where a coin credit came from. The member name is also a text key (per-source coin totals,
// analytics currency names), so the names and values never change.
enum class EarningType {
    Spined = 0,
    BonusLvl = 1,
    BonusGame = 2,
    QuestCoins = 3,
    BonusWhell = 4,
    BonusPresent = 5,
    DailyBonus = 6,
    Purchases = 7,
    LoseCoins = 8,
    FacebookBonus = 9,
    FreeSpinsCoins = 10,
};

constexpr std::string_view EarningTypeName(EarningType type)
{
    switch (type) {
    case EarningType::Spined: return "Spined";
    case EarningType::BonusLvl: return "BonusLvl";
    case EarningType::BonusGame: return "BonusGame";
    case EarningType::QuestCoins: return "QuestCoins";
    case EarningType::BonusWhell: return "BonusWhell";
    case EarningType::BonusPresent: return "BonusPresent";
    case EarningType::DailyBonus: return "DailyBonus";
    case EarningType::Purchases: return "Purchases";
    case EarningType::LoseCoins: return "LoseCoins";
    case EarningType::FacebookBonus: return "FacebookBonus";
    case EarningType::FreeSpinsCoins: return "FreeSpinsCoins";
    }
    return "Unknown";
}
