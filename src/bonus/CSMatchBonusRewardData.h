#pragma once

#include "bonus/CSBonusRewardData.h"

#include <vector>

// One piece of a match game's picture: the reward of its record, shown with the frames of the
// piece it is. All pieces of one reward are equal to each other.
class CSMatchBonusRewardData final : public IBonusRewardData {
public:
    std::shared_ptr<const CSBonusRewardData> data;
    std::shared_ptr<const std::vector<CSAnimationData>> picesAnimationData;
    int32_t defaultAnimationID = 0;

    BonusRewardType Type() const override;
    std::string const& Sprite() const override;
    std::string text() const override;
    double reward() const override;
    std::string const& Gradient() const override;
    CSAnimationData const& AnimationData() const override;

    bool Equals(IBonusRewardData const& other) const override;
    size_t Hash() const override;

    std::shared_ptr<CSMatchBonusRewardData> Copy() const;
    // A copy showing piece animationID (the last piece when that is past the end).
    std::shared_ptr<CSMatchBonusRewardData> ConvertToBonusRewardData(int32_t animationID) const;
};
