#include "alerts/CSAlertRewardAnim.h"

#include "ads/IRewardedAds.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "online/CSGameDataAnalytics.h"
#include "player/CSGameManager.h"
#include "player/CSUtilities.h"

void CSAlertRewardAnim::OnDestroy()
{
    GetWorld().Tweens().Cancel(_countTween);
    CSAlert::OnDestroy();
}

void CSAlertRewardAnim::AppearWithReward(double reward, EarningType earningType, std::function<void()> callback)
{
    _reward = reward;
    _paid = false;
    type = earningType;
    Appear(std::move(callback));
}

void CSAlertRewardAnim::Show()
{
    EnableShareButton(false);
    if (auto* label = rewardLabel.Get())
        label->SetText("");
    CSAlert::Show();
}

void CSAlertRewardAnim::ScaleActionCompleted()
{
    CSAlert::ScaleActionCompleted();
    AnimateRewardCoins(0, _reward);
}

void CSAlertRewardAnim::AnimateRewardCoins(double from, double to)
{
    auto* label = rewardLabel.Get();
    if (!label)
        return;
    GetWorld().Tweens().Cancel(_countTween);
    _countTween = CSUtilities::LabelAction(*label, from, to, 1.0f, true, false);
}

void CSAlertRewardAnim::AddCoins()
{
    if (_paid)
        return;
    auto* bank = coinPanel.Get();
    if (!bank) {
        LOG_ERROR("Eror");
        return;
    }
    _paid = true;
    if (_reward > 0) {
        bank->Add(_reward, type, true);
        if (auto* stats = CSGameDataAnalytics::instance())
            stats->BonusCoins(_reward);
    }
}

void CSAlertRewardAnim::OnCollect()
{
    if (IsClosing() || !active())
        return;
    AddCoins();
    CSAlert::OnCollect();
    if (auto* manager = CSGameManager::Instance(); manager && manager->isTestGame)
        if (auto* stats = CSGameDataAnalytics::instance())
            stats->StartAutoSpin();
}

void CSAlertRewardAnim::OnDouble()
{
    if (_paid || _doubling || IsClosing())
        return;
    auto* ads = IRewardedAds::Current();
    if (!ads) {
        LOG_WARNING("No rewarded advertisements in this build");
        return;
    }
    _doubling = true;
    engine::Handle<CSAlertRewardAnim> self(this);
    ads->ShowAds(CSAdReason::Double, [self] {
        auto* window = self.Get();
        if (!window)
            return;
        window->_doubling = false;
        // Collected or closed while the advertisement ran: the reward is settled already.
        if (window->_paid || window->IsClosing())
            return;
        window->AnimateRewardCoins(window->_reward, 2 * window->_reward);
        window->_reward *= 2;
        window->EnableShareButton(true);
    });
}

void CSAlertRewardAnim::EnableShareButton(bool value)
{
    auto* b = _board.Get();
    if (!b)
        return;
    auto* share = b->Find("Layout/Share");
    auto* doubleButton = b->Find("Layout/Double");
    if (share && doubleButton) {
        share->SetActive(value);
        doubleButton->SetActive(!value);
    }
}
