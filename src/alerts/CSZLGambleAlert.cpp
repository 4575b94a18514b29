#include "alerts/CSZLGambleAlert.h"

#include "slots/controls/CSBottomPanel.h"

void CSZLGambleAlert::Appear(float coins) { AppearWithReward(coins, EarningType::BonusGame, nullptr); }

void CSZLGambleAlert::OnCollect()
{
    if (IsClosing() || !active())
        return;
    if (auto* panel = hudPanel.Get())
        panel->SetWin(0);
    CSAlertRewardAnim::OnCollect();
}
