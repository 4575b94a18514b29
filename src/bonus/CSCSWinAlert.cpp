#include "bonus/CSCSWinAlert.h"

#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/ResultWindowSteps.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "player/CSGameSettings.h"
#include "slots/engine/CSReels.h"

void CSCSWinAlert::Appear(CSCSBonusGameSettings settings, std::function<void()> callback)
{
    _settings = settings;
    _reward = settings.coins;
    _paid = false;
    if (auto* alertBoard = boardScript.Get()) {
        alertBoard->SetMultiplier(settings.multiplier);
        alertBoard->SetFreeSpins(settings.freeSpins);
        alertBoard->SetCoins(_reward);
    }
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSCSWinAlert::OnCollect()
{
    if (IsClosing() || !active() || _paid)
        return;
    auto* controller = reels.Get();
    // The game's end, its coins and the free spins it gives reach the save together.
    CSGameSettings::SaveBatch batch;
    if (controller)
        controller->EndBonusGame();
    result_window::PayHeldSpinWin(controller, coinPanel.Get());
    result_window::FeedFreeGamePanel(controller, _settings.freeSpins, _settings.multiplier);
    if (controller) {
        controller->SetFreeGame(true);
        result_window::AnnounceFreeGames();
    } else
        LOG_ERROR("The award window ", Owner().Path(), " has no slot controller; its free spins are lost");
    AddCoins();
    engine::Handle<CSCSWinAlert> self(this);
    Disappear([self] {
        if (auto* window = self.Get())
            if (auto* alertBoard = window->boardScript.Get()) {
                alertBoard->SetMultiplier(0);
                alertBoard->SetFreeSpins(0);
                alertBoard->SetExpandWild(false);
                alertBoard->SetCoins(0);
            }
    });
}
