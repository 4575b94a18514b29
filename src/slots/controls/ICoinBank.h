#pragma once

#include "shared/EarningType.h"

// The balance display as windows and rewards see it: the one way coins enter or leave.
class ICoinBank {
public:
    virtual ~ICoinBank() = default;
    virtual void Add(double coins, EarningType type, bool animate) = 0;
    virtual double bank() const = 0;
};
