/*
 * Plays one paid spin from its first draw to the end of its features. Play evaluates the grid and
 * cascades while lines win, until a scatter or bonus line breaks the chain; the free games that
 * follow then redraw the same grid. Draws find their generator through _reelAt, which tells which
 * reel stands in each column. Shifts reorder it and it is not reset between spins, so one player
 * must not be shared by threads.
 */
#include "sim/PaidSpinPlayer.h"

#include <span>
#include <utility>

PaidSpinPlayer::PaidSpinPlayer(const MachineDefinition& machine, MachineFeatures features, double totalBet)
    : _features(std::move(features))
    , _evaluator(machine.MakeEvaluator())
    , _totalBet(totalBet)
    , _lineBet(LineBet(totalBet, static_cast<int>(machine.lines.size())))
{
    for (int column = 0; column < kReelCount; ++column) {
        _generators[static_cast<size_t>(column)] = machine.ReelRandom(column);
        _reelAt[static_cast<size_t>(column)] = column;
    }
    // Each line's cells are kept as grid indices in line order, so the first run.length entries
    // are the cells of a run.
    for (auto const& line : machine.lines) {
        std::array<uint8_t, kReelCount> cells {};
        for (int i = 0; i < kReelCount && i < line.count(); ++i)
            cells[static_cast<size_t>(i)] = static_cast<uint8_t>(SymbolGrid::IndexOf(line[i].column, line[i].row));
        _lineCells.push_back(cells);
    }
}

void PaidSpinPlayer::DrawColumn(int column, engine::Random& random)
{
    auto const& generator = _generators[static_cast<size_t>(_reelAt[static_cast<size_t>(column)])];
    // The span starts at row 0 and covers the whole column, which relies on the grid storing a
    // column's rows side by side.
    generator.SmartRandomSymbols(random, std::span<CSSymbolType>(&_grid.At(column, 0), kVisibleRows));
}

void PaidSpinPlayer::DrawGrid(engine::Random& random)
{
    for (int column = 0; column < kReelCount; ++column)
        DrawColumn(column, random);
}

// True means the grid has changed and must be evaluated again; false ends the chain.
bool PaidSpinPlayer::Cascade(engine::Random& random)
{
    switch (_features.mechanic) {
    case ReelMechanic::None: return false;
    case ReelMechanic::Shift: Shift(random); return true;
    case ReelMechanic::Avalanche: Avalanche(random); return true;
    }
    return false;
}

void PaidSpinPlayer::Shift(engine::Random& random)
{
    // Every reel object moves one column right; the last re-enters at column 0 and rolls anew
    // with its own generator.
    int const last = _reelAt[kReelCount - 1];
    // Going from right to left reads each column before it is overwritten. With five reels in the
    // order 0 1 2 3 4, the result is 4 0 1 2 3.
    for (int column = kReelCount - 1; column > 0; --column) {
        _reelAt[static_cast<size_t>(column)] = _reelAt[static_cast<size_t>(column - 1)];
        for (int row = 0; row < kVisibleRows; ++row)
            _grid.At(column, row) = _grid.At(column - 1, row);
    }
    // Must be set before the draw, which looks up column 0's generator here.
    _reelAt[0] = last;
    DrawColumn(0, random);
}

void PaidSpinPlayer::Avalanche(engine::Random& random)
{
    // The cells of every paying run explode; per reel the survivors settle at the bottom in
    // their order and new symbols of the reel's weights fill the rows above them. (The reel's
    // hidden fourth symbol, which drops into view first, is such a draw as well.)
    std::array<bool, kVisibleCells> removed {};
    // All lines are marked before anything falls, because lines can share cells and every run must
    // be read from the same grid.
    for (int line = 0; line < _evaluator.LineCount(); ++line) {
        LineRun const run = _evaluator.RunOnLine(_grid, line);
        if (_evaluator.PayFactor(run.type, run.length) <= 0)
            continue;
        for (int i = 0; i < run.length; ++i)
            removed[_lineCells[static_cast<size_t>(line)][static_cast<size_t>(i)]] = true;
    }
    for (int column = 0; column < kReelCount; ++column) {
        int kept = 0;
        // kept never passes row, so survivors can be moved within the column without losing an
        // unread one. If only row 1 is removed, row 0 stays, row 2 moves to row 1 and the rows
        // from 2 up are drawn anew.
        for (int row = 0; row < kVisibleRows; ++row)
            if (!removed[static_cast<size_t>(SymbolGrid::IndexOf(column, row))])
                _grid.At(column, kept++) = _grid.At(column, row);
        if (kept == kVisibleRows)
            continue;
        auto const& generator = _generators[static_cast<size_t>(_reelAt[static_cast<size_t>(column)])];
        for (int row = kept; row < kVisibleRows; ++row)
            _grid.At(column, row) = generator.SmartRandomSymbol(random);
    }
}

void PaidSpinPlayer::ExpandWilds()
{
    for (int column = 0; column < kReelCount; ++column) {
        bool wild = false;
        for (int row = 0; row < kVisibleRows; ++row)
            wild = wild || _grid.At(column, row) == CSSymbolType::SymbolWild;
        if (wild)
            for (int row = 0; row < kVisibleRows; ++row)
                _grid.At(column, row) = CSSymbolType::SymbolWild;
    }
}

// Plays until no spins are left, counting in game.spins those won on the way: 6 spins with one
// retrigger of 1 make 7. The factor is fixed for the whole game, and a multiplier of 1 or less
// leaves wins unchanged.
PaidSpinPlayer::FreeGame PaidSpinPlayer::PlayFreeGame(int spins, int multiplier, bool expandWild, engine::Random& random)
{
    FreeGame game;
    double const factor = FreeGameFactor(multiplier);
    int left = spins;
    while (left > 0) {
        --left;
        ++game.spins;
        DrawGrid(random);
        // Wilds expand once per fresh grid, before its first evaluation; symbols brought in by a
        // cascade are not expanded.
        if (expandWild)
            ExpandWilds();
        for (;;) {
            SpinOutcome const outcome = _evaluator.Evaluate(_grid, true, _lineBet);
            // Every evaluation of a free game counts its scatters, those after a cascade too.
            if (outcome.special.addedFreeSpins > 0) {
                // addedFreeSpins serves only as a test; the number of spins granted comes from the
                // features.
                left += _features.retriggerSpins;
                ++game.retriggers;
            }
            game.win += outcome.win * factor;
            // The order of the tests matters: Cascade changes the grid and consumes random
            // numbers, so it may run only after a win.
            if (outcome.winningLines == 0 || !Cascade(random))
                break;
        }
    }
    return game;
}

SpinTally PaidSpinPlayer::Play(engine::Random& random)
{
    SpinTally spin;
    spin.bet = _totalBet;
    DrawGrid(random);
    for (;;) {
        SpinOutcome const outcome = _evaluator.Evaluate(_grid, false, _lineBet);
        // firstWin keeps the first evaluation alone while baseWin sums the chain: wins of 5 and
        // then 3 give 5 and 8.
        if (spin.evaluations++ == 0)
            spin.firstWin = outcome.win;
        spin.baseWin += outcome.win;
        spin.fiveInRow = spin.fiveInRow || outcome.fiveInRow;
        // Tested after the win is added, so line wins on the same grid as a scatter or bonus line
        // still count.
        if (outcome.special.kind != SpecialLineKind::None) {
            // A scatter or bonus line ends the chain: its feature takes over.
            spin.special = outcome.special.kind;
            spin.specialSymbols = outcome.special.symbolCount;
            break;
        }
        if (outcome.winningLines == 0 || !Cascade(random))
            break;
    }

    if (spin.special == SpecialLineKind::Scatter) {
        // With the default features, 4 scatters start 2 x 4 = 8 spins at multiplier 2, without
        // expanding wilds.
        FreeGame const game = PlayFreeGame(_features.freeSpinsPerScatter * spin.specialSymbols, _features.scatterMultiplier, false, random);
        spin.scatterFreeGames = game.spins > 0 ? 1 : 0;
        spin.scatterFreeSpins = game.spins;
        spin.scatterFreeWin = game.win;
        spin.retriggers += game.retriggers;
    } else if (spin.special == SpecialLineKind::Bonus) {
        // Credited for every bonus line, even when the machine has no bonus game to open.
        spin.measurementCredit = _features.measurementCredit * _totalBet;
        if (_features.bonus) {
            BonusAward const award = _features.PlayBonus(spin.specialSymbols, random);
            spin.bonusGames = 1;
            spin.bonusCoins = award.coins;
            // An award can be coins alone, and then no free game is counted.
            if (award.freeSpins > 0) {
                FreeGame const game = PlayFreeGame(award.freeSpins, award.multiplier, award.expandWild, random);
                spin.bonusFreeGames = 1;
                // Records the spins actually played, retriggers included, which can exceed
                // award.freeSpins.
                spin.bonusFreeSpins = game.spins;
                spin.bonusFreeWin = game.win;
                spin.retriggers += game.retriggers;
            }
        }
    }
    return spin;
}
