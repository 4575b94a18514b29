#pragma once

#include "slots/engine/CSCell.h"
#include "slots/engine/SymbolGrid.h"

#include <array>

// Scatter and bonus symbols count anywhere on the visible grid. This decides which special
// line a spin forms; the game's CheckScatter / CheckBonus collect the symbols in
// kSpecialScanOrder and the controller acts on the decision.

enum class SpecialLineKind { None, Bonus, Scatter };

// Fewer symbols than this form no special line (and add no free spin).
inline constexpr int kMinSpecialSymbols = 3;

// Rows 0, 1, 2 from the bottom, within a row reels 0..4: the order the symbols of a scatter or
// bonus line are collected in (wilds never count).
inline constexpr std::array<CSCell, kVisibleCells> kSpecialScanOrder = [] {
    std::array<CSCell, kVisibleCells> order {};
    size_t i = 0;
    for (int row = 0; row < kVisibleRows; ++row)
        for (int column = 0; column < kReelCount; ++column)
            order[i++] = CSCell(column, row);
    return order;
}();

struct SpecialLineDecision {
    SpecialLineKind kind = SpecialLineKind::None;
    int symbolCount = 0;    // symbols on the special line formed
    int addedFreeSpins = 0; // during free games: spins added to the counter
};

// Outside free games a bonus line is looked for first and the scatter line only when there is
// none. During free games neither forms; three or more scatters add one spin instead.
constexpr SpecialLineDecision DecideSpecialLine(int scatterCount, int bonusCount, bool freeGame)
{
    if (freeGame)
        return { SpecialLineKind::None, 0, scatterCount >= kMinSpecialSymbols ? 1 : 0 };
    if (bonusCount >= kMinSpecialSymbols)
        return { SpecialLineKind::Bonus, bonusCount, 0 };
    if (scatterCount >= kMinSpecialSymbols)
        return { SpecialLineKind::Scatter, scatterCount, 0 };
    return {};
}

// The free spins a scatter line awards when it is first presented.
constexpr int FreeSpinsForScatters(int scatterCount) { return 2 * scatterCount; }
