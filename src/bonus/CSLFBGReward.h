#pragma once

#include "bonus/CSLFBGRewardTypes.h"
#include "engine/scene/Component.h"

// The reward of one mill segment.
class CSLFBGReward final : public engine::Component {
public:
    CSLFBGRewardTypes type = CSLFBGRewardTypes::Coins_500;
};
