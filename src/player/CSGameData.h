#pragma once

#include "player/CSTimerData.h"
#include "player/DailyQuestsSaveData.h"
#include "player/GameDataAnalytics.h"
#include "player/ProductPurchaseCountSaveData.h"
#include "player/SaveDataWithId.h"
#include "shared/CSTime.h"
#include "shared/DateTime.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The player record: everything that survives a restart. Only CSGameSettings changes it, and it
// is saved as a whole. Members are in file order; the initialisers are a new player's values.
struct CSGameData {
    float cashback = 0;
    bool sound = true;
    bool music = true;
    float highscore = 0;
    uint32_t playcount = 0;
    bool ads = true;
    double coins_double = 100000;
    float coins = 0;
    DateTime installDate = CSTime::Now();
    DateTime subscribeRewardCollectedDate = installDate;
    std::map<std::string, CSTimerData> timers;
    double xp_double = 0;
    float xp = 0;
    int32_t level = 1;
    int32_t installDays = -1;
    std::string selectedTheme;
    int32_t zombielandBetStep = 1;
    int32_t luckyFarmBetStep = 1;
    int32_t classicSevenBetStep = 1;
    int32_t egyptBetStep = 1;
    int32_t greceBetStep = 0;
    int32_t pirateBetStep = 0;
    float volume = 1;
    int32_t spinCount = 0;
    double winCoins = 0;
    double loseCoins = 0;
    double winCount = 0;
    double rtp = 0;
    int32_t appOpenCount = 0;
    bool firstOpen = true;
    std::map<std::string, GameDataAnalytics> listDataAnalytics;
    std::map<std::string, int32_t> coinsList;
    std::optional<std::string> apiToken;
    DateTime lastOpen = installDate;
    int32_t daysInRow = 0;
    std::optional<std::string> questsData;
    bool isX2BonusActive = false;
    bool isBoughtSomething = false;
    std::vector<ProductPurchaseCountSaveData> productsPurchaseCount;
    bool isChrismasOfferUsed = false;
    SaveDataWithId<bool> IsOfferUsed { false };
    std::optional<DailyQuestsSaveData> dailyQuests;
    bool IsQuestsEnabled = true;
    // Held in memory only by its setter; the next save of another change writes it.
    std::optional<std::string> slotsOrder;
    // What the machine screens had under way when they last saved (SlotSession.h), as JSON.
    std::optional<std::string> slotSession;

    // Whole 24-hour spans since install on the game clock (0 during the whole first day).
    int TotalInstallDays() const { return static_cast<int>((CSTime::Now() - installDate).Days()); }

    bool operator==(const CSGameData&) const = default;
};
