#pragma once

#include "slots/engine/Forward.h"

// A read-only view of a payline's run for the tests in PaylineAdditionalOptions: the game's
// CSPayline (which holds symbol components) and the evaluator's plain runs both provide it.
class IPaylineRun {
public:
    virtual ~IPaylineRun() = default;

    // The payline's line; null for scatter and bonus lines.
    virtual const CSLine* RunLine() const = 0;
    // Symbols in the run.
    virtual int RunCount() const = 0;
    // The type of the run's symbol at index (0 = leftmost).
    virtual CSSymbolType RunSymbolType(int index) const = 0;
};
