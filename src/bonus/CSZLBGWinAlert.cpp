#include "bonus/CSZLBGWinAlert.h"

#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSZLBonusGame.h"
#include "bonus/ResultWindowSteps.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "player/CSGameSettings.h"
#include "slots/engine/CSReels.h"

void CSZLBGWinAlert::Appear(std::function<void()> callback)
{
    auto* game = bonusGame.Get();
    if (!game)
        LOG_ERROR("The result window ", Owner().Path(), " has no graves game to show");
    _reward = game ? game->coins : 0;
    if (auto* alertBoard = boardScript.Get()) {
        alertBoard->SetMultiplier(game ? game->multiplier : 0);
        alertBoard->SetFreeSpins(game ? game->freeSpins : 0);
        alertBoard->SetCoins(_reward);
    }
    type = EarningType::BonusGame;
    _paid = false;
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSZLBGWinAlert::OnCollect()
{
    if (IsClosing() || !active() || _paid)
        return;
    auto* controller = reels.Get();
    // The game's end, its coins and the free spins it gives reach the save together.
    CSGameSettings::SaveBatch batch;
    if (controller)
        controller->EndBonusGame();
    result_window::PayHeldSpinWin(controller, coinPanel.Get());
    if (auto* game = bonusGame.Get())
        // The free games play at the game's multiplier + 1.
        result_window::FeedFreeGamePanel(controller, game->freeSpins, game->multiplier + 1);
    if (controller) {
        controller->SetFreeGame(true);
        result_window::AnnounceFreeGames();
    } else
        LOG_ERROR("The result window ", Owner().Path(), " has no slot controller; its free spins are lost");
    AddCoins();
    engine::Handle<CSZLBGWinAlert> self(this);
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
