#pragma once

#include "bonus/IBonusRewardData.h"

// A designer's reward record. A coin reward grows with the player's level: its value is
// _reward × level × 2 (× 50 at level 0); every other kind is worth _reward as written.
class CSBonusRewardData final : public IBonusRewardData {
public:
    BonusRewardType type = BonusRewardType::Coins;
    std::string sprite;
    std::string _text;
    double _reward = 0;
    std::string gradient = "Gold";
    CSAnimationData animationData;

    double GetReward() const;
    // The same with the level given (GetReward reads the player's).
    static double GetReward(double baseValue, int level);

    BonusRewardType Type() const override { return type; }
    std::string const& Sprite() const override { return sprite; }
    std::string text() const override;
    double reward() const override;
    std::string const& Gradient() const override { return gradient; }
    CSAnimationData const& AnimationData() const override { return animationData; }

    std::shared_ptr<CSBonusRewardData> Copy() const { return std::make_shared<CSBonusRewardData>(*this); }
};
