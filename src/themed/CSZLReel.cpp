#include "themed/CSZLReel.h"

#include "bonus/CSZLBGStartAlert.h"
#include "bonus/CSZLBonusGame.h"
#include "engine/core/Log.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "themed/ThemedBonusSettings.h"

int32_t CSZLReel::SettingsForScatter(int count) { return ThemedBonusSettings::GraveCount(count); }

void CSZLReel::BonusGame(int bonusCount)
{
    CSReels::BonusGame(bonusCount);
    auto* window = alert.Get();
    if (!window) {
        LOG_ERROR("No graves start window on ", Owner().Path());
        return;
    }
    window->graveCount = SettingsForScatter(bonusCount);
    _gravesPending = true;
    BeginBonusGame(bonusCount);
    window->Appear(nullptr);
}

void CSZLReel::UpdateFreeGamePanel(bool value)
{
    CSReels::UpdateFreeGamePanel(value);
    // NOTE: free games won with scatters keep their own spins and multiplier; only the graves'
    // result starts free games with the graves' totals.
    if (!value || !_gravesPending)
        return;
    auto* window = alert.Get();
    auto* game = window ? window->bonusGame.Get() : nullptr;
    auto* panel = freeGamePanel.Get();
    if (!panel || !game)
        return;
    _gravesPending = false;
    panel->SetMultiplier(game->multiplier + 1);
    panel->SetFreeSpins(game->freeSpins);
}
