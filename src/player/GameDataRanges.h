#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

struct CSGameData;

// The values of a player record that the game counts on, held to ranges it can act on: a save
// edited by hand or damaged on the way can hold counters at the 32-bit limits (which the next
// increment would overflow) or an experience no run of level-ups can use up. The settings
// service ranges what it loads and `slots save check` reports the same findings.
class GameDataRanges {
public:
    static constexpr int32_t kMaxLevel = 1'000'000;
    // Spins and starts: far beyond any real play, far below the 32-bit limit.
    static constexpr int32_t kMaxCount = 1'000'000'000;
    // Experience within a level at most this many times the level squared: every curve the
    // content uses needs less than that to fill a level, and so a loaded record is at most a
    // few hundred level-ups from using its experience up.
    static constexpr double kMaxExperiencePerLevelSquared = 1e6;

    // Why the record cannot be played or saved at all (a balance that is not a number), or
    // nothing.
    static engine::Result<void> CheckPlayable(const CSGameData& data);
    // Brings the values out of range into it; one line per value changed, naming the member,
    // the value and what it became.
    static std::vector<std::string> Range(CSGameData& data);
    static bool IsPlayableBalance(double coins);
};
