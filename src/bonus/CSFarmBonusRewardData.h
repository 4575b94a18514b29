#pragma once

#include "bonus/CSBonusRewardData.h"

// A reward of the farm game: as its record, except that a miss (Stop) is worth its value ×
// the player's bet step × the current slot's minimal bet. Compared by identity.
class CSFarmBonusRewardData final : public IBonusRewardData {
public:
    std::shared_ptr<const CSBonusRewardData> data;

    BonusRewardType Type() const override;
    std::string const& Sprite() const override;
    std::string text() const override;
    double reward() const override;
    std::string const& Gradient() const override;
    CSAnimationData const& AnimationData() const override;

    bool Equals(IBonusRewardData const& other) const override { return this == &other; }
    size_t Hash() const override;
};
