#pragma once

#include <algorithm>
#include <vector>

// Pay rule of a symbol: reward[k - 1] is the pay factor (per line bet) of a run of k symbols.
// Only the list decides which lengths pay; a 0 entry pays nothing, a run longer than the list
// pays its last entry.
struct CSRule {
    std::vector<float> reward;
    bool substitutesForWild = true; // content field; no rule reads it

    float Win(int matchCount) const
    {
        if (matchCount <= 0 || reward.empty())
            return 0;
        size_t const index = std::min(static_cast<size_t>(matchCount), reward.size()) - 1;
        return reward[index];
    }
};
