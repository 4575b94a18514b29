#pragma once

#include "slots/engine/CSReel.h"

// A pirate reel: a plain reel whose column can change, because the pirate machine shifts its
// reels one column to the right after a win. Lives with the machine screen.
class CSPirateReel : public CSReel {
public:
    int Column() const { return _column; }
    // Moves the reel to another column: every cell reports the new column from now on.
    void SetColumn(int value);
    // Puts the cells above the window (cell i at row i + count), where the drop-in roll that
    // follows brings them down from.
    void ShiftSymbolsOutOfBounds();
};
