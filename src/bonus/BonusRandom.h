#pragma once

#include "bonus/IBonusRewardData.h"

#include <cstdint>

// One entry of a reward table: the reward and how many objects get it in an amount-exact deal.
struct BonusRandom {
    BonusRewardPtr data;
    int32_t amount = 0;
};
