#pragma once

#include "slots/engine/CSCell.h"
#include "shared/CSSymbolType.h"

#include <array>

inline constexpr int kReelCount = 5;
inline constexpr int kVisibleRows = 3;
inline constexpr int kVisibleCells = kReelCount * kVisibleRows;

// The visible outcome of a spin as symbol types, reel by reel (a reel's three rows are
// adjacent, row 0 at the bottom). What the evaluator reads; no screen objects involved.
struct SymbolGrid {
    std::array<CSSymbolType, kVisibleCells> cells {};

    static constexpr int IndexOf(int column, int row) { return column * kVisibleRows + row; }
    static constexpr bool Contains(CSCell cell)
    {
        return cell.column >= 0 && cell.column < kReelCount && cell.row >= 0 && cell.row < kVisibleRows;
    }

    constexpr CSSymbolType& At(int column, int row) { return cells[static_cast<size_t>(IndexOf(column, row))]; }
    constexpr CSSymbolType At(int column, int row) const { return cells[static_cast<size_t>(IndexOf(column, row))]; }
    constexpr CSSymbolType& At(CSCell cell) { return At(cell.column, cell.row); }
    constexpr CSSymbolType At(CSCell cell) const { return At(cell.column, cell.row); }
};
