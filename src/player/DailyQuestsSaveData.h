#pragma once

#include "shared/DateTime.h"
#include "shared/QuestTier.h"

#include <string>
#include <utility>
#include <vector>

// The day's quest set: when it was drawn, each tier's quest list as JSON, the highest open tier.
struct DailyQuestsSaveData {
    DateTime CreateDate;
    std::vector<std::pair<QuestTier, std::string>> QuestJsons;
    QuestTier CurrentTier = QuestTier::Low;

    bool operator==(const DailyQuestsSaveData&) const = default;
};
