#include "themed/EgyptTestReel.h"

#include "bonus/AlertTreasureScript.h"
#include "engine/core/Log.h"
#include "themed/ThemedBonusSettings.h"

EgyptTreasureBonusSetting EgyptTestReel::SettingsForScatter(int count) { return ThemedBonusSettings::Treasure(count); }

void EgyptTestReel::BonusGame(int bonusCount)
{
    LOG_INFO("Start Bonus Game");
    CSReels::BonusGame(bonusCount);
    auto* window = alert.Get();
    if (!window) {
        LOG_ERROR("No bonus start window on ", Owner().Path());
        return;
    }
    window->settings = SettingsForScatter(bonusCount);
    BeginBonusGame(bonusCount);
    window->Appear(nullptr);
}

void EgyptTestReel::ScatterWinFreeSpins(int count)
{
    auto* window = freeSpinWinAlert.Get();
    if (!window)
        return;
    window->Appear(count, nullptr);
    UpdateFreeGamePanel(true);
}
