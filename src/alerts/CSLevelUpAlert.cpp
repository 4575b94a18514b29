#include "alerts/CSLevelUpAlert.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "online/CSGameDataAnalytics.h"
#include "social/CSSoundManager.h"

#include <cmath>

void CSLevelUpAlert::Appear(int lvl, std::function<void()> callback)
{
    _level = lvl;
    if (auto* label = level.Get())
        label->SetText(std::to_string(lvl));
    double const reward = std::round(RewardFor(lvl));
    // The statistics count level rewards against the bonus coins the collect will add.
    if (auto* stats = CSGameDataAnalytics::Instance())
        stats->BonusCoins(-reward);
    AppearWithReward(reward, EarningType::BonusLvl, std::move(callback));
    if (auto* sound = CSSoundManager::Instance())
        sound->Play("levelup");
    if (autoDisappear) {
        engine::Handle<CSLevelUpAlert> self(this);
        GetWorld()
            .Tweens()
            .Wait(disappearDelay,
                [self] {
                    if (auto* window = self.Get())
                        window->OnCollect();
                })
            .SetTarget(this);
    }
}
