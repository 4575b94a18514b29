#pragma once

#include "slots/engine/CSRule.h"
#include "shared/CSSymbolType.h"

#include <span>

// The payline run rule, over symbol types only, shared by the game's CSPayline and by the
// evaluator the simulator uses, so the two cannot drift apart.
//
// A run starts at the leftmost reel. The first symbol sets the run type; while the run type is
// the wild, the next symbol replaces it (leading wilds take the type of the first non-wild).
// A symbol joins when it has the run type or is a wild, so wilds substitute for every type,
// scatter and bonus included. The run stops at the first symbol that does not join.

// What feeding one more symbol to a run does: the run type afterwards and whether it joined.
// A refused symbol never changes the run type.
struct RunStep {
    CSSymbolType runType;
    bool accepted;
};

constexpr RunStep NextRunStep(CSSymbolType runType, CSSymbolType symbol, bool runIsEmpty)
{
    CSSymbolType const type = (runIsEmpty || runType == CSSymbolType::SymbolWild) ? symbol : runType;
    return { type, symbol == type || symbol == CSSymbolType::SymbolWild };
}

// CSPayline::AddSymbol's test: updates runType and answers whether the symbol joins. The
// caller appends the symbol on true and stops feeding the line on false.
inline bool AcceptIntoRun(CSSymbolType& runType, CSSymbolType symbol, bool runIsEmpty)
{
    RunStep const step = NextRunStep(runType, symbol, runIsEmpty);
    if (step.accepted)
        runType = step.runType;
    return step.accepted;
}

// A finished run: its type and how many symbols joined.
struct LineRun {
    CSSymbolType type = CSSymbolType::SymbolNone;
    int length = 0;

    constexpr bool operator==(const LineRun&) const = default;
};

// The run formed by feeding a line's symbols left to right until one is refused.
constexpr LineRun FormRun(std::span<const CSSymbolType> symbols)
{
    LineRun run;
    for (CSSymbolType const symbol : symbols) {
        if (!AcceptIntoRun(run.type, symbol, run.length == 0))
            break;
        ++run.length;
    }
    return run;
}

// The pay factor of a run: a SymbolNone run never pays; otherwise the rule of the run type
// (the wild's own rule for an all-wild run) at the run's length. rule may be null (no data).
inline float RunWin(const CSRule* rule, LineRun run)
{
    if (run.type == CSSymbolType::SymbolNone || rule == nullptr)
        return 0;
    return rule->Win(run.length);
}
