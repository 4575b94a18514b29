#include "bonus/CSLFBSWinAlert.h"

#include "ads/IRewardedAds.h"
#include "bonus/BonusGame.h"
#include "bonus/CSLFBGAlertBoard.h"
#include "bonus/CSLFBonusGame.h"
#include "bonus/ResultWindowSteps.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "player/CSGameManager.h"
#include "player/CSGameSettings.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "slots/engine/CSReels.h"

void CSLFBSWinAlert::OpenAsQueued(std::function<void()> callback)
{
    _paid = false;
    _freeSpinDoubled = false;
    CSAlertRewardAnim::Appear(std::move(callback));
}

void CSLFBSWinAlert::Appear(std::function<void()> callback)
{
    auto* alertBoard = boardScript.Get();
    if (auto* mill = bonusGame.Get()) {
        _reward = mill->coins();
        multiplier = mill->mulitplier();
        freeSpins = mill->freeSpins();
        if (alertBoard) {
            alertBoard->SetMultiplier(multiplier);
            alertBoard->SetFreeSpins(freeSpins);
            auto* manager = CSGameManager::Instance();
            alertBoard->SetExpandWild(manager && manager->expandWild);
        }
    } else if (auto* pick = bonusGameTreasure.Get()) {
        _reward = pick->coins();
        if (pick->multiplier() >= 1) {
            multiplier = pick->multiplier();
            if (alertBoard)
                alertBoard->SetMultiplier(multiplier);
        }
        freeSpins = static_cast<int>(pick->freeSpins());
        if (alertBoard)
            alertBoard->SetFreeSpins(freeSpins);
    } else {
        LOG_ERROR("The result window ", Owner().Path(), " has no bonus game to show");
        _reward = 0;
    }
    if (alertBoard)
        alertBoard->SetCoins(_reward);
    ShowHeadline(bonusHeadline, bonusPreset);
    type = EarningType::FreeSpinsCoins;
    OpenAsQueued(std::move(callback));
}

void CSLFBSWinAlert::ShowHeadline(std::string const& text, std::string const& preset)
{
    auto* label = headline.Get();
    if (!label || text.empty())
        return;
    label->SetText(text);
    label->SetGradientPreset(preset);
}

void CSLFBSWinAlert::Appear(int freespins, std::function<void()> callback)
{
    // NOTE: a scatter award carries no coins; a reward left from an earlier game must not be
    // paid a second time.
    _reward = 0;
    freeSpins = freespins;
    if (auto* alertBoard = boardScript.Get()) {
        alertBoard->SetFreeSpins(freespins);
        alertBoard->SetCoins(0);
    }
    ShowHeadline(freeSpinsHeadline, freeSpinsPreset);
    OpenAsQueued(std::move(callback));
    type = EarningType::BonusGame;
}

void CSLFBSWinAlert::AnimateRewardCoins(double from, double to)
{
    if (from <= 0 && to <= 0) {
        if (auto* label = rewardLabel.Get())
            label->SetText("");
        return;
    }
    CSAlertRewardAnim::AnimateRewardCoins(from, to);
}

void CSLFBSWinAlert::OnFreeSpin()
{
    LOG_DEBUG("REWARD");
    // NOTE: an advertisement not watched never calls back, so a press may always ask again;
    // only the first one watched doubles.
    if (_paid || _freeSpinDoubled || IsClosing())
        return;
    auto* ads = IRewardedAds::Current();
    if (!ads) {
        LOG_WARNING("No rewarded advertisements in this build");
        return;
    }
    engine::Handle<CSLFBSWinAlert> self(this);
    ads->ShowAds(CSAdReason::Double, [self] {
        auto* window = self.Get();
        if (!window)
            return;
        // Collected or closed while the advertisement ran: the award is settled already.
        if (window->_paid || window->IsClosing() || window->_freeSpinDoubled)
            return;
        window->_freeSpinDoubled = true;
        int const doubled = 2 * window->freeSpins;
        if (auto* alertBoard = window->boardScript.Get())
            alertBoard->SetFreeSpins(doubled);
        window->freeSpins = doubled;
        window->type = EarningType::BonusGame;
        window->EnableShareButton(true);
    });
}

void CSLFBSWinAlert::OnCollect()
{
    if (IsClosing() || !active() || _paid)
        return;
    auto* controller = reels.Get();
    // The game's end, its coins and the free spins it gives reach the save together.
    CSGameSettings::SaveBatch batch;
    if (controller)
        controller->EndBonusGame();
    PayHeldWin();
    if (controller)
        controller->SetSpins(freeSpins);
    AddCoins();
    if (controller) {
        controller->SetFreeGame(freeSpins > 0);
        if (freeSpins > 0)
            result_window::AnnounceFreeGames();
        if (auto* panel = dynamic_cast<CSLFFreeGamePanel*>(controller->freeGamePanel.Get()))
            panel->SetMultiplier(multiplier);
    } else {
        LOG_ERROR("The result window ", Owner().Path(), " has no slot controller; its free spins are lost");
    }
    multiplier = 2;
    engine::Handle<CSLFBSWinAlert> self(this);
    Disappear([self] {
        if (auto* window = self.Get())
            window->Reset();
    });
}

void CSLFBSWinAlert::PayHeldWin() { result_window::PayHeldSpinWin(reels.Get(), coinPanel.Get()); }

void CSLFBSWinAlert::Reset()
{
    if (auto* alertBoard = boardScript.Get()) {
        alertBoard->SetMultiplier(0);
        alertBoard->SetFreeSpins(0);
        alertBoard->SetExpandWild(false);
        alertBoard->SetCoins(0);
    }
    _reward = 0;
    if (auto* mill = bonusGame.Get()) {
        mill->SetCoins(0);
        mill->SetMulitplier(0);
        mill->SetFreeSpins(0);
        mill->SetExpandWild(false);
        mill->SetMillArrows(0);
    } else if (auto* pick = bonusGameTreasure.Get()) {
        pick->SetCoins(0);
        pick->SetMultiplier(0);
        pick->SetFreeSpins(0);
        pick->SetEnable(false);
    }
}
