#pragma once

#include "shared/CSSymbolType.h"
#include "slots/engine/Forward.h"

#include <span>

// Two tests on a payline that the presentation and the quests ask for.
class PaylineAdditionalOptions {
public:
    // False without a line (or with an empty one); true when every cell has its first cell's row.
    static bool IsStraight(const IPaylineRun& payline);
    static bool IsStraight(const CSLine* line);

    // True when the run holds at least 5 symbols, its first is not a wild, scatter or bonus,
    // and every symbol is a wild or of the first symbol's type. Five wilds are not five in a row.
    static bool isFiveInRow(const IPaylineRun& payline);
    static bool isFiveInRow(std::span<const CSSymbolType> run);
};
