/*
 * Turns a line win into a chain: the winning lines are shown, the reels shift one column to the
 * right, the reel that left at the right edge re-enters on the left, and FindPayLines evaluates
 * the new layout. The two payline entry points either start that path through ShiftAnimation and
 * Reenter or leave the result to the base class. The controller is disabled before the
 * presentation starts and enabled again when a later result has nothing to shift for. The order of
 * the reels vector, each reel's column and the cells' columns have to change together, because the
 * next evaluation works on the shifted layout.
 */
#include "themed/CSPirateReels.h"

#include "bonus/AlertTreasureScript.h"
#include "bonus/AnimatedObject.h"
#include "bonus/ResultWindowSteps.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "slots/controls/CSBankCoinPanel.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/engine/CSFreeGamePanel.h"
#include "themed/CSPirateReel.h"
#include "themed/ThemedBonusSettings.h"

#include <utility>

bool CSPirateReels::CheckIsScatterOrBonus(const PaylineList& paylines)
{
    for (auto const& payline : paylines)
        if (payline && (payline->type == CSSymbolType::SymbolScatter || payline->type == CSSymbolType::Symbol_Bonus))
            return true;
    return false;
}

void CSPirateReels::Spin()
{
    // A spin that really starts begins a new chain; one refused while shifting changes nothing.
    if (enable())
        _chainWon = false;
    CSReels::Spin();
}

void CSPirateReels::AnimatePaylines(PaylineList paylines)
{
    if (paylines.empty() || CheckIsScatterOrBonus(paylines)) {
        // An earlier shift of the same chain may have left the controller disabled, so it is
        // enabled before the base class takes over.
        SetEnable(true);
        CSReels::AnimatePaylines(std::move(paylines));
        return;
    }
    // Stays set until the next accepted spin, so IsBigWin refuses the evaluations that follow this
    // shift.
    _chainWon = true;
    SetEnable(false);
    // The presentation may finish after the controller is gone; the handle then gives null and no
    // shift starts.
    engine::Handle<CSPirateReels> self(this);
    auto shift = [self] {
        if (auto* controller = self.Get())
            controller->ShiftAnimation();
    };
    if (auto* animation = _reelAnimation.Get())
        animation->StartAnimatePlayLines(std::move(paylines), shift, false);
    else
        shift();
}

void CSPirateReels::AnimatePaylinesForFreeGame(PaylineList paylines)
{
    if (paylines.empty()) {
        // An empty result ends the chain, so what the last shift disabled is enabled before the
        // free games go on.
        SetEnable(true);
        CSReels::AnimatePaylinesForFreeGame(std::move(paylines));
        return;
    }
    SetEnable(false);
    engine::Handle<CSPirateReels> self(this);
    auto shift = [self] {
        if (auto* controller = self.Get())
            controller->ShiftAnimation();
    };
    if (auto* animation = _reelAnimation.Get())
        animation->StartAnimatePlayLines(std::move(paylines), shift, false);
    else
        shift();
}

bool CSPirateReels::IsBigWin(double win)
{
    auto* panel = basePanel.Get();
    // A win still held on the panel rules out a big win; without a panel nothing counts as held.
    bool const nothingHeld = !panel || panel->win() == 0;
    return CSReels::IsBigWin(win) && nothingHeld && !_chainWon;
}

void CSPirateReels::ShiftAnimation()
{
    int const count = static_cast<int>(reels.size());
    if (count == 0)
        return;
    if (auto* animation = _reelAnimation.Get())
        animation->StopAnimatePlayLines();
    PlayWave();
    _shifting = true;
    auto& tweens = GetWorld().Tweens();
    // Going from right to left, the swaps carry the last reel to the front and keep the others in
    // order: A B C D E becomes A B C E D, then A B E C D, and ends as E A B C D.
    for (int n = count - 2; n >= 0; --n) {
        auto i = static_cast<size_t>(n);
        if (auto* column = reels[i].Get()) {
            // The target is the centre of the next column: the reel at index 1 moves to 2.5 tile
            // widths.
            tweens.MoveX(column->Owner(), tile.x * 0.5f + tile.x * static_cast<float>(n + 1), shiftTime).SetTarget(column);
            // The column numbers change at once, while the reel is still moving. A plain CSReel
            // gets only its own number changed; its cells keep theirs.
            if (auto* pirate = dynamic_cast<CSPirateReel*>(column))
                pirate->SetColumn(n + 1);
            else
                column->_column = n + 1;
        }
        // Swapped even when the handle is empty, so that a missing reel does not break the order
        // of the others.
        std::swap(reels[i], reels[i + 1]);
    }
    // The former last reel, now first, leaves to the right before it comes back on the left.
    auto* last = reels.front().Get();
    if (!last) {
        _shifting = false;
        StopWave();
        return;
    }
    // Both handles are checked again when the move ends, since the controller or the reel may be
    // destroyed within shiftTime.
    engine::Handle<CSPirateReels> self(this);
    engine::Handle<CSReel> leaving(last);
    // With 5 reels the target is 5.5 tile widths, one column past the last reel's centre at 4.5. A
    // single reel skips the loop above and simply leaves and re-enters.
    tweens.MoveX(last->Owner(), tile.x * 0.5f + tile.x * static_cast<float>(count), shiftTime).SetTarget(last).OnComplete([self, leaving] {
        if (auto* controller = self.Get())
            controller->Reenter(leaving);
    });
}

void CSPirateReels::Reenter(engine::Handle<CSReel> returning)
{
    auto* column = returning.Get();
    if (!column) {
        _shifting = false;
        StopWave();
        return;
    }
    if (auto* pirate = dynamic_cast<CSPirateReel*>(column)) {
        // The cells go above the window before the reel jumps back to the left edge; otherwise its
        // old symbols would show in the first column.
        pirate->ShiftSymbolsOutOfBounds();
        pirate->SetColumn(0);
    } else {
        LOG_ERROR("The pirate machine's reels are not CSPirateReel; the first reel keeps its cells in place");
        column->_column = 0;
    }
    column->Owner().Rect().SetLocalPositionX(tile.x * 0.5f);
    engine::Handle<CSPirateReels> self(this);
    column->Animate([self] {
        if (auto* controller = self.Get()) {
            // Cleared before the evaluation, because a new win can start the next shift from
            // inside FindPayLines, and clearing it afterwards would wipe that shift's flag.
            controller->_shifting = false;
            controller->FindPayLines();
        }
    });
    // Runs as soon as the drop-in has been started, so the wave covers only the sideways move.
    StopWave();
}

void CSPirateReels::ScatterWinFreeSpins(int count)
{
    // NOTE: no window pays the win this spin holds before these free games start, and the
    // first free spin clears it: pay it now, as the free-spins window does elsewhere.
    if (auto* panel = basePanel.Get())
        result_window::PayHeldSpinWin(this, panel->coins.Get());
    OffAutoSpin(CSAutoSpinsInterruptionSource::FreeSpins);
    // The panel gets its spins before the free game mode is switched on and the panel is updated.
    if (auto* panel = freeGamePanel.Get())
        panel->SetFreeSpins(count);
    SetFreeGame(true);
    UpdateFreeGamePanel(true);
}

EgyptTreasureBonusSetting CSPirateReels::SettingsForScatter(int count) { return ThemedBonusSettings::Treasure(count); }

void CSPirateReels::BonusGame(int bonusCount)
{
    LOG_INFO("Start Bonus Game");
    CSReels::BonusGame(bonusCount);
    auto* window = alert.Get();
    if (!window) {
        LOG_ERROR("No bonus start window on ", Owner().Path());
        return;
    }
    // Set before Appear, so that the window already has this bonus's settings when it opens.
    window->settings = SettingsForScatter(bonusCount);
    BeginBonusGame(bonusCount);
    window->Appear(nullptr);
}

void CSPirateReels::PlayWave()
{
    if (auto* wave = waveAnimation.Get())
        wave->Play(nullptr);
}

void CSPirateReels::StopWave()
{
    auto* wave = waveAnimation.Get();
    if (!wave)
        return;
    wave->Stop();
    // The shift ends with the wave's tween, often a step before its last frame: the picture
    // goes back to the first frame, which stays over the reels until the next shift.
    auto const& frames = wave->animationData.frames;
    // Without an image or any frames the picture stays as the stopped wave left it.
    if (auto* image = wave->GetComponent<engine::Image>(); image && !frames.empty())
        image->SetSprite(GetWorld().Sprites().Get(frames.front()));
}
