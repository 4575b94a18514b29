#pragma once

#include "bonus/CSZLBGRewardTypes.h"
#include "engine/scene/Component.h"

// The reward a hand holds up; fades in when shown (a canvas group on its own object).
class CSZLBGReward final : public engine::Component {
public:
    CSZLBGRewardTypes type = CSZLBGRewardTypes::Coins_500;

    bool animate() const { return _animate; }
    void SetAnimate(bool value);

protected:
    void Awake() override;

    bool _animate = false;
};
