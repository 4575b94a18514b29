/*
 * Keeps the column number of a reel and its cells in step, and parks the cells above the window.
 */
#include "themed/CSPirateReel.h"

#include "engine/scene/GameObject.h"
#include "slots/engine/CSSymbol.h"

void CSPirateReel::SetColumn(int value)
{
    _column = value;
    for (int row = 0; row < Count(); ++row)
        if (auto* cell = (*this)[row])
            cell->cell.column = value;
}

void CSPirateReel::ShiftSymbolsOutOfBounds()
{
    // With 3 cells, row 0 goes to 3.5 tile heights and row 2 to 5.5.
    for (int row = 0; row < Count(); ++row)
        if (auto* cell = (*this)[row])
            cell->Rect().SetLocalPositionY(tile.y * 0.5f + tile.y * static_cast<float>(row + Count()));
}
