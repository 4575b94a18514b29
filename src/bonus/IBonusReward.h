#pragma once

#include "bonus/IBonusRewardData.h"

// The view of a revealed reward inside an opened object.
class IBonusReward {
public:
    virtual ~IBonusReward() = default;
    virtual BonusRewardPtr const& Data() const = 0;
    virtual void SetData(BonusRewardPtr value) = 0;
    virtual double Reward() const = 0;
    virtual void SetReward(double value) = 0;
    virtual bool Animate() const = 0;
    virtual void SetAnimate(bool value) = 0;
    virtual void ChangeReward() = 0;
};
