#pragma once

#include "bonus/CSLFBSWinAlert.h"

class CSAnimator;

// The space slot's result window: the common result window with three frame animations that
// play as it opens, and a count without the coin sign.
class CSSpaceBonusGameResult : public CSLFBSWinAlert {
public:
    engine::Handle<CSAnimator> boardAnimation;
    engine::Handle<CSAnimator> coinsAnimation;
    engine::Handle<CSAnimator> coinsBackgroundAnimation;

    using CSLFBSWinAlert::Appear;
    void Appear(std::function<void()> callback) override;
    void AnimateRewardCoins(double from, double to) override;
};
