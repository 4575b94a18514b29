#pragma once

#include "shared/DateTime.h"
#include "shared/TimeSpan.h"

#include <string>

// Snapshot of a running named timer, kept in the player record so timers survive restarts.
struct CSTimerData {
    DateTime startDate;
    TimeSpan time;
    std::string key;

    bool operator==(const CSTimerData&) const = default;
};
