#include "themed/CSGreeceReels.h"

#include "bonus/AlertTreasureScript.h"
#include "bonus/BonusGame.h"
#include "engine/core/Log.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "themed/ThemedBonusSettings.h"

EgyptTreasureBonusSetting CSGreeceReels::SettingsForScatter(int count) { return ThemedBonusSettings::Treasure(count); }

void CSGreeceReels::BonusGame(int bonusCount)
{
    LOG_INFO("Start Bonus Game");
    CSReels::BonusGame(bonusCount);
    auto* window = alertTreasure.Get();
    if (!window) {
        LOG_ERROR("No bonus start window on ", Owner().Path());
        return;
    }
    window->settings = SettingsForScatter(bonusCount);
    BeginBonusGame(bonusCount);
    window->Appear(nullptr);
}

void CSGreeceReels::UpdateFreeGamePanel(bool value, int countFreeSpin)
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
    auto* window = alertTreasure.Get();
    auto* game = window ? window->bonusGame.Get() : nullptr;
    if (!game) {
        LOG_ERROR("No pick game behind the start window of ", Owner().Path());
        return;
    }
    int const spins = static_cast<int>(game->freeSpins());
    LOG_DEBUG("Add Free Spins Bonus", spins);
    panel->Prepare(spins, TotalBet(), game->multiplier());
}
