#include "themed/CSLFReels.h"

#include "bonus/CSLFBGStartAlert.h"
#include "bonus/CSLFBonusGame.h"
#include "engine/core/Log.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "themed/ThemedBonusSettings.h"

CSLFBonusGameSettings CSLFReels::SettingsForScatter(int count) { return ThemedBonusSettings::Mill(count); }

void CSLFReels::BonusGame(int bonusCount)
{
    CSReels::BonusGame(bonusCount);
    auto* window = alert.Get();
    if (!window) {
        LOG_ERROR("No mill start window on ", Owner().Path());
        return;
    }
    window->settings = SettingsForScatter(bonusCount);
    BeginBonusGame(bonusCount);
    window->Appear(nullptr);
}

void CSLFReels::UpdateFreeGamePanel(bool value, int countFreeSpin)
{
    LOG_DEBUG("Start update panel");
    CSReels::UpdateFreeGamePanel(value);
    auto* panel = dynamic_cast<CSLFFreeGamePanel*>(freeGamePanel.Get());
    if (!panel || !value)
        return;
    if (countFreeSpin != 0) {
        LOG_DEBUG("Add Free Spins Scatter", countFreeSpin);
        panel->Prepare(countFreeSpin, TotalBet(), 1);
        return;
    }
    auto* window = alert.Get();
    auto* game = window ? window->bonusGame.Get() : nullptr;
    if (!game) {
        LOG_ERROR("No mill game behind the start window of ", Owner().Path());
        return;
    }
    LOG_DEBUG("Add Free Spins Bonus", game->freeSpins());
    panel->Prepare(game->freeSpins(), TotalBet(), game->mulitplier());
}
