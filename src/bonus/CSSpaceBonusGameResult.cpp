#include "bonus/CSSpaceBonusGameResult.h"

#include "alerts/CSAnimator.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"

void CSSpaceBonusGameResult::Appear(std::function<void()> callback)
{
    CSLFBSWinAlert::Appear(std::move(callback));
    for (auto const* animator : { &boardAnimation, &coinsAnimation, &coinsBackgroundAnimation })
        if (auto* a = animator->Get())
            a->SetAppear(true);
}

void CSSpaceBonusGameResult::AnimateRewardCoins(double from, double to)
{
    auto* label = rewardLabel.Get();
    if (!label)
        return;
    if (from <= 0 && to <= 0) {
        label->SetText("");
        return;
    }
    GetWorld().Tweens().Cancel(_countTween);
    _countTween = CSUtilities::LabelAction(*label, from, to, 1.0f, false, false);
}
