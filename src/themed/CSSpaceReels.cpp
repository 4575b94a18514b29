/*
 * Chains wins as avalanches: the winning lines are shown, their symbols explode and fall reel by
 * reel, and the reels are evaluated again. Both payline entry points go through StartPresentation,
 * which disables the controller and leads to AnimateFalling. Each falling reel reports back, and
 * the last report reaches FallDone, which either evaluates again or enables the controller and
 * resumes free or automatic spins. _chainWon lasts from the first win outside free games to the
 * next accepted spin and keeps later evaluations from being big wins.
 */
#include "themed/CSSpaceReels.h"

#include "bonus/AlertTreasureScript.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "slots/controls/CSBottomPanel.h"
#include "slots/engine/CSSymbol.h"
#include "themed/CSSpaceReel.h"
#include "themed/ThemedBonusSettings.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

void CSSpaceReels::Spin()
{
    // A refused spin must not clear the flag, or a later win of the running chain could count as a
    // big win.
    if (enable())
        _chainWon = false;
    CSReels::Spin();
}

void CSSpaceReels::AnimatePaylines(PaylineList paylines)
{
    if (paylines.empty()) {
        CSReels::AnimatePaylines(std::move(paylines));
        return;
    }
    _chainWon = true;
    StartPresentation(std::move(paylines));
}

void CSSpaceReels::AnimatePaylinesForFreeGame(PaylineList paylines)
{
    if (paylines.empty()) {
        // The chain is over, so the controller is enabled before the base class goes on with the
        // free games.
        SetEnable(true);
        CSReels::AnimatePaylinesForFreeGame(std::move(paylines));
        return;
    }
    StartPresentation(std::move(paylines));
}

void CSSpaceReels::StartPresentation(PaylineList paylines)
{
    SetEnable(false);
    engine::Handle<CSSpaceReels> self(this);
    // The lambda keeps its own copy of the lines, because they are needed again after the
    // presentation has ended.
    auto fall = [self, paylines] {
        if (auto* controller = self.Get())
            controller->AnimateFalling(paylines);
    };
    if (auto* animation = _reelAnimation.Get())
        animation->StartAnimatePlayLines(paylines, fall, false);
    else
        fall();
}

bool CSSpaceReels::IsBigWin(double win)
{
    auto* panel = basePanel.Get();
    bool const nothingHeld = !panel || panel->win() == 0;
    return CSReels::IsBigWin(win) && nothingHeld && !_chainWon;
}

void CSSpaceReels::AnimateFalling(PaylineList paylines)
{
    auto special = [](const CSPayline& payline) {
        return payline.type == CSSymbolType::SymbolScatter || payline.type == CSSymbolType::Symbol_Bonus;
    };
    // In free games scatter and bonus lines are dropped here, so their symbols stay on the reels
    // unless a plain line also uses them.
    if (_freeGame)
        std::erase_if(paylines, [&](auto const& payline) { return !payline || special(*payline); });

    // The sets merge symbols shared by several lines: two lines crossing at column 2, row 1 give
    // one entry, and the cell explodes once.
    std::map<int, std::set<int>> rowsByColumn;
    bool anySpecial = false;
    for (auto const& payline : paylines) {
        if (!payline)
            continue;
        anySpecial = anySpecial || special(*payline);
        for (auto const& handle : payline->symbols)
            if (auto* symbol = handle.Get())
                rowsByColumn[symbol->cell.column].insert(symbol->cell.row);
    }

    // NOTE: in free games a result made only of scatter-type runs leaves nothing to explode.
    // Nothing changed on the reels, so there is nothing to evaluate again: the result ends as
    // one without lines does, and the free games go on.
    if (rowsByColumn.empty()) {
        FallDone(false);
        return;
    }

    // Outside free games a scatter or bonus line ends the chain: the symbols still fall, but the
    // result is not evaluated again. In free games those lines are already gone, so this is true.
    bool const evaluate = !(anySpecial && !_freeGame);
    std::vector<CSSpaceReel*> falling;
    for (auto const& [column, rows] : rowsByColumn) {
        auto* spaceReel = column >= 0 && column < static_cast<int>(reels.size())
            ? dynamic_cast<CSSpaceReel*>(reels[static_cast<size_t>(column)].Get())
            : nullptr;
        if (!spaceReel)
            LOG_ERROR("Reel ", column, " of the space machine is not a CSSpaceReel");
        // Missing reels are stored as null too, because the loop below pairs this list with
        // rowsByColumn by position.
        falling.push_back(spaceReel);
    }
    // NOTE: the chain goes on when the last reel has settled, not the first: explosions of
    // different kinds may last differently, and an evaluation while a reel still falls would
    // pay its exploded symbols again.
    auto remaining = std::make_shared<int>(0);
    // Counted in full before any reel starts, so that an early report cannot bring the counter to
    // zero too soon.
    for (auto* spaceReel : falling)
        *remaining += spaceReel ? 1 : 0;
    if (*remaining == 0) {
        FallDone(false);
        return;
    }
    _falling = true;
    engine::Handle<CSSpaceReels> self(this);
    size_t index = 0;
    for (auto const& [column, rows] : rowsByColumn) {
        auto* spaceReel = falling[index++];
        if (!spaceReel)
            continue;
        // The reels share one counter: with 3 falling it goes 2, 1, 0, and only the last report
        // continues the chain.
        spaceReel->AnimateFalling(rows, fallingDelay, [self, remaining, evaluate] {
            if (--*remaining > 0)
                return;
            if (auto* controller = self.Get())
                controller->FallDone(evaluate);
        });
    }
}

void CSSpaceReels::FallDone(bool evaluate)
{
    // Cleared before the evaluation, which may lead straight into the next fall and set it again.
    _falling = false;
    if (evaluate) {
        FindPayLines();
        return;
    }
    SetEnable(true);
    // Free games take precedence: an automatic spin is resumed only outside them.
    if (_freeGame)
        FreeGameAutoSpin();
    else if (_autoSpin)
        AutoSpin();
}

EgyptTreasureBonusSetting CSSpaceReels::SettingsForScatter(int count) { return ThemedBonusSettings::Treasure(count); }

void CSSpaceReels::BonusGame(int bonusCount)
{
    LOG_INFO("Start Bonus Game");
    CSReels::BonusGame(bonusCount);
    auto* window = alert.Get();
    if (!window) {
        LOG_ERROR("No bonus start window on ", Owner().Path());
        return;
    }
    // The window needs its settings before it appears.
    window->settings = SettingsForScatter(bonusCount);
    BeginBonusGame(bonusCount);
    window->Appear(nullptr);
}
