#pragma once

#include "slots/engine/CSLine.h"
#include "slots/engine/CSSymbolData.h"
#include "slots/engine/PaylineRun.h"
#include "slots/engine/ScatterBonusLine.h"
#include "slots/engine/SymbolGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The line bet: the total bet spread evenly over the machine's lines.
constexpr double LineBet(double totalBet, int lineCount) { return lineCount > 0 ? totalBet / lineCount : 0.0; }

// Everything one evaluation of a visible grid finds.
struct SpinOutcome {
    double win = 0;           // sum over the paying lines, in line order, of factor x line bet
    double lineFactorSum = 0; // sum of the paying lines' factors
    int winningLines = 0;
    bool fiveInRow = false; // some paying line is five in a row
    int scatterCount = 0;   // on the whole visible grid
    int bonusCount = 0;
    SpecialLineDecision special;
};

// Evaluates visible grids of one machine without allocating: the payline runs (PaylineRun.h)
// on every line, the special line (ScatterBonusLine.h) and the win. Built once from the machine's
// symbols and lines; Evaluate is const, so threads may share one evaluator.
class SpinEvaluator {
public:
    static constexpr int kMaxLineLength = kReelCount;

    SpinEvaluator() = default;
    // A line is read up to its first cell outside the grid (logged; the loader refuses those).
    SpinEvaluator(std::span<const CSSymbolData> symbols, std::span<const CSLine> lines);

    int LineCount() const { return static_cast<int>(_lines.size()); }

    // rule.Win(length) of the type's symbol data, 0 for SymbolNone or a type without data.
    float PayFactor(CSSymbolType type, int length) const
    {
        if (!IsValidSymbolType(ToIndex(type)) || length < 0)
            return 0;
        return _pay[static_cast<size_t>(ToIndex(type))][static_cast<size_t>(std::min(length, kMaxLineLength))];
    }

    // The run on one line: exactly FormRun over the line's cells (a test holds the two equal on
    // every five-symbol line), written for five cells without branches. The run type is the
    // first non-wild symbol, or the wild when all five are; the run is the leading symbols
    // that are wilds or of that type.
    LineRun RunOnLine(const SymbolGrid& grid, int lineIndex) const
    {
        auto const& line = _lines[static_cast<size_t>(lineIndex)];
        if (line.length != kMaxLineLength)
            return ShortLineRun(grid, line);
        constexpr CSSymbolType wild = CSSymbolType::SymbolWild;
        CSSymbolType const s0 = grid.cells[line.cells[0]];
        CSSymbolType const s1 = grid.cells[line.cells[1]];
        CSSymbolType const s2 = grid.cells[line.cells[2]];
        CSSymbolType const s3 = grid.cells[line.cells[3]];
        CSSymbolType const s4 = grid.cells[line.cells[4]];
        CSSymbolType type = s0;
        type = type == wild ? s1 : type;
        type = type == wild ? s2 : type;
        type = type == wild ? s3 : type;
        type = type == wild ? s4 : type;
        bool const a1 = (s1 == type) | (s1 == wild);
        bool const a2 = a1 & ((s2 == type) | (s2 == wild));
        bool const a3 = a2 & ((s3 == type) | (s3 == wild));
        bool const a4 = a3 & ((s4 == type) | (s4 == wild));
        return { type, 1 + int(a1) + int(a2) + int(a3) + int(a4) };
    }

    float LineFactor(const SymbolGrid& grid, int lineIndex) const
    {
        LineRun const run = RunOnLine(grid, lineIndex);
        return _pay[static_cast<size_t>(ToIndex(run.type))][static_cast<size_t>(run.length)];
    }

    // Runs, wins and the special line of one grid. On x86 processors with SSSE3 the lines are
    // formed sixteen at a time in vector registers; elsewhere EvaluatePortable runs. Both give
    // the same outcome to the bit (a test holds them equal).
    SpinOutcome Evaluate(const SymbolGrid& grid, bool freeGame, double lineBet) const;
    SpinOutcome EvaluatePortable(const SymbolGrid& grid, bool freeGame, double lineBet) const;

private:
    static constexpr size_t kLineChunk = 64;

    struct CompiledLine {
        std::array<uint8_t, kMaxLineLength> cells {}; // grid indices; unused tail points at cell 0
        int length = 0;
    };

    // FormRun over a line with fewer than five cells (only lines built outside the loader).
    static LineRun ShortLineRun(const SymbolGrid& grid, const CompiledLine& line);

    // The vector path's tables: per block of 16 lines and reel, the lines' grid indices (15,
    // an empty cell, for unused lanes); per run length, which types pay at that length.
    struct LineBlock {
        std::array<std::array<uint8_t, 16>, kMaxLineLength> cells {};
    };
    SpinOutcome EvaluateVector(const SymbolGrid& grid, bool freeGame, double lineBet) const;

    std::vector<CompiledLine> _lines;
    std::array<std::array<float, kMaxLineLength + 1>, kSymbolTypeCount> _pay {};
    std::vector<LineBlock> _blocks;
    std::array<std::array<uint8_t, 16>, kMaxLineLength + 1> _paysAt {};
    bool _vector = false;
};
