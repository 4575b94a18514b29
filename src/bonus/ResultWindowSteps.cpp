#include "bonus/ResultWindowSteps.h"

#include "shared/EarningType.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/controls/ICoinBank.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSReels.h"
#include "social/CSSoundManager.h"

namespace result_window {

void PayHeldSpinWin(CSReels* reels, ICoinBank* bank)
{
    if (!reels || !bank)
        return;
    auto* panel = reels->basePanel.Get();
    if (!panel)
        return;
    double const held = panel->win();
    if (held <= 0)
        return;
    panel->SetWin(0);
    bank->Add(held, EarningType::BonusGame, false);
}

void FeedFreeGamePanel(CSReels* reels, int spins, std::optional<int> multiplier)
{
    if (!reels)
        return;
    reels->SetSpins(spins);
    if (multiplier)
        if (auto* panel = reels->freeGamePanel.Get())
            panel->SetMultiplier(*multiplier);
}

void AnnounceFreeGames()
{
    if (auto* sound = CSSoundManager::Instance())
        sound->Play("free_spins");
}

} // namespace result_window
