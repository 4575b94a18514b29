#include "themed/CSCSReels.h"

#include "bonus/CSCSWinAlert.h"
#include "engine/core/Log.h"
#include "slots/engine/CSFreeGamePanel.h"

CSCSBonusGameSettings CSCSReels::SettingsForScatter(int count) const { return ThemedBonusSettings::Sevens(count, awards); }

void CSCSReels::BonusGame(int bonusCount)
{
    CSReels::BonusGame(bonusCount);
    _settings = SettingsForScatter(bonusCount);
    auto* window = alert.Get();
    if (!window) {
        LOG_ERROR("No award window on ", Owner().Path());
        return;
    }
    _awardPending = true;
    BeginBonusGame(bonusCount);
    window->Appear(_settings, nullptr);
}

void CSCSReels::UpdateFreeGamePanel(bool value)
{
    CSReels::UpdateFreeGamePanel(value);
    auto* panel = dynamic_cast<CSLFFreeGamePanel*>(freeGamePanel.Get());
    // NOTE: only the free games an award starts take its spins and multiplier; free games won
    // with scatters keep the spins their window gave.
    if (!value || !panel || !_awardPending)
        return;
    _awardPending = false;
    LOG_DEBUG("Add Free Spins Bonus", _settings.freeSpins);
    panel->SetTotalBet(TotalBet());
    panel->SetMultiplier(_settings.multiplier);
    panel->SetFreeSpins(_settings.freeSpins);
}
