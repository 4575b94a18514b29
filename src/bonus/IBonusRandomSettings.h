#pragma once

#include "bonus/BonusRandom.h"
#include "bonus/CSSwitch.h"

#include <vector>

// A pick game's reward table and which deal it asks for (On: amount-exact, Off: plain random).
class IBonusRandomSettings {
public:
    virtual ~IBonusRandomSettings() = default;
    virtual std::vector<BonusRandom> const& BonusesRandom() = 0;
    virtual CSSwitch State() const = 0;
};
