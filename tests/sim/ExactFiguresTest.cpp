/*
 * Compares the figures calculated for a machine with a brute-force sum over all the grids it can
 * show. Tiny builds the machine, ComputeExactFigures gives the figures under test, and the
 * machine's own evaluator prices each grid, weighted by its probability. The probabilities per
 * reel come from the figures themselves, so one of them is checked by hand first. Mean, spread and
 * trigger chances must then agree to within rounding.
 */
#include "sim/ExactFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using T = CSSymbolType;

// A machine small enough to enumerate every visible grid: two or three kinds per reel, uneven
// weights, wilds on three reels, a scatter on reel 0 and a bonus on reel 2, twenty lines.
MachineDefinition Tiny()
{
    MachineDefinition machine;
    machine.name = "Tiny";
    auto symbol = [&machine](T type, std::vector<float> reward) {
        CSSymbolData data;
        data.type = type;
        data.rule.reward = std::move(reward);
        machine.symbols.push_back(data);
    };
    // The reward at index n - 1 belongs to a run of n, so Symbol_3 pays from two in a row and
    // Symbol_4 from three.
    symbol(T::SymbolWild, { 0, 0, 0, 0, 40 });
    symbol(T::SymbolScatter, { 0, 0, 2 });
    symbol(T::Symbol_Bonus, {});
    symbol(T::Symbol_3, { 0, 1, 3, 6, 12 });
    symbol(T::Symbol_4, { 0, 0, 2.5f, 5, 9 });
    struct Entry {
        float weight;
        T type;
        std::array<bool, 5> reels;
    };
    std::vector<Entry> const entries {
        { 3, T::Symbol_3, { true, true, false, true, true } }, { 2, T::Symbol_4, { true, false, true, true, false } },
        { 1, T::SymbolScatter, { true, false, false, false, false } }, { 1.5f, T::SymbolWild, { false, true, true, false, true } },
        { 0.5f, T::Symbol_Bonus, { false, false, true, false, false } },
        { 1, T::Symbol_3, { false, false, false, true, false } }, // a repeated type: reel 3 draws more Symbol_3
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        // The enable table is indexed by the entry's position, not by its symbol type, so both
        // must be filled with the same i. That is what lets Symbol_3 appear twice with different
        // reels.
        machine.percents.push_back({ entries[i].weight, entries[i].type });
        for (int reel = 0; reel < 5; ++reel)
            machine.symbolEnabled.SetItem(static_cast<int>(i), reel, entries[i].reels[static_cast<size_t>(reel)]);
    }
    static int const rows[20][5] = {
        { 1, 1, 1, 1, 1 },
        { 2, 2, 2, 2, 2 },
        { 0, 0, 0, 0, 0 },
        { 2, 1, 0, 1, 2 },
        { 0, 1, 2, 1, 0 },
        { 2, 2, 1, 0, 0 },
        { 0, 0, 1, 2, 2 },
        { 1, 0, 0, 0, 1 },
        { 1, 2, 2, 2, 1 },
        { 1, 0, 1, 2, 1 },
        { 1, 2, 1, 0, 1 },
        { 2, 1, 1, 1, 2 },
        { 0, 1, 1, 1, 0 },
        { 2, 1, 2, 1, 2 },
        { 0, 1, 0, 1, 0 },
        { 1, 1, 2, 1, 1 },
        { 1, 1, 0, 1, 1 },
        { 2, 2, 0, 2, 2 },
        { 0, 0, 2, 0, 0 },
        { 2, 0, 2, 0, 2 },
    };
    for (int l = 0; l < 20; ++l) {
        CSLine line;
        line.number = l + 1;
        for (int reel = 0; reel < 5; ++reel)
            line.line.emplace_back(reel, rows[l][reel]);
        machine.lines.push_back(line);
    }
    return machine;
}

// Every grid of the tiny machine with its probability, evaluated by the game's evaluator.
TEST(ExactFiguresTest, MatchesAFullEnumerationOfTheGrids)
{
    MachineDefinition const machine = Tiny();
    ExactFigures const figures = ComputeExactFigures(machine);
    SpinEvaluator const evaluator = machine.MakeEvaluator();

    // Types that a reel cannot draw are left out: they would add only grids of probability zero.
    // The reels keep 3, 2, 3, 2 and 2 types, which over three rows makes 72 cubed, or 373,248
    // grids.
    std::array<std::vector<std::pair<T, double>>, 5> choices;
    for (int reel = 0; reel < 5; ++reel)
        for (int t = 0; t < kSymbolTypeCount; ++t)
            if (double const p = figures.reelProbabilities[static_cast<size_t>(reel)][static_cast<size_t>(t)]; p > 0)
                choices[static_cast<size_t>(reel)].push_back({ static_cast<T>(t), p });
    // Reel 3 draws from weights 3 and 1 for Symbol_3 and 2 for Symbol_4, hence 4 of 6.
    EXPECT_NEAR(figures.reelProbabilities[3][ToIndex(T::Symbol_3)], 4.0 / 6.0, 1e-12);

    double mean = 0;
    double square = 0;
    double scatter = 0;
    double bonus = 0;
    double total = 0;
    SymbolGrid grid;
    // One digit per cell, each an index into its reel's choices; all zeros is the first grid.
    std::array<size_t, kVisibleCells> digit {};
    for (;;) {
        double p = 1;
        for (size_t cell = 0; cell < kVisibleCells; ++cell) {
            // Cells are numbered reel by reel, three to a reel, so cell / 3 is the reel. Cells are
            // drawn independently, so their probabilities multiply.
            auto const& choice = choices[cell / 3][digit[cell]];
            grid.cells[cell] = choice.first;
            p *= choice.second;
        }
        // A twentieth on each of twenty lines makes a total bet of 1, so win is already a multiple
        // of the bet and its mean compares directly with rtp.
        SpinOutcome const outcome = evaluator.Evaluate(grid, false, 1.0 / 20);
        total += p;
        mean += p * outcome.win;
        square += p * outcome.win * outcome.win;
        scatter += outcome.special.kind == SpecialLineKind::Scatter ? p : 0;
        bonus += outcome.special.kind == SpecialLineKind::Bonus ? p : 0;
        size_t cell = 0;
        // Counts like an odometer: a digit that reaches its reel's number of choices returns to 0
        // and carries into the next cell. With three choices, cell 0 goes 0, 1, 2, 0, and the last
        // step raises cell 1. A carry out of the last cell means that every grid has been visited.
        while (cell < kVisibleCells && ++digit[cell] == choices[cell / 3].size())
            digit[cell++] = 0;
        if (cell == kVisibleCells)
            break;
    }
    // A sum of 1 shows that no grid was missed or counted twice.
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_NEAR(figures.rtp, mean, 1e-12);
    // The standard deviation from the two moments; the subtraction and the root lose digits, hence
    // the wider tolerance.
    EXPECT_NEAR(figures.volatility, std::sqrt(square - mean * mean), 1e-9);
    EXPECT_NEAR(figures.scatterTriggerProbability, scatter, 1e-12);
    EXPECT_NEAR(figures.bonusTriggerProbability, bonus, 1e-12);
    // Without these two, a machine that never triggered would pass the comparisons above as zero
    // against zero.
    EXPECT_GT(scatter, 0);
    EXPECT_GT(bonus, 0);

    // The list of runs must add up to the same return by itself, each run giving its probability
    // times its factor.
    double byRun = 0;
    for (auto const& run : figures.runs)
        byRun += run.probability * run.factor;
    EXPECT_NEAR(byRun, figures.rtp, 1e-12);
}

} // namespace
