/*
 * Checks how an evaluator turns a grid of five reels and three rows into line wins, the
 * five-in-row flag and the special line. The helpers supply fixed pay rules, twenty lines and
 * ready-made grids; each test builds an evaluator from rules and lines, then hands it grids with a
 * free-game flag and a line bet. Row 0 of a stored grid is the bottom one, so grids drawn as they
 * look on screen are flipped on the way in. The random test sends the same grids down both
 * evaluation paths and compares the outcomes field by field.
 */
#include "slots/engine/SpinEvaluator.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using T = CSSymbolType;

// The classic twenty lines, rows from the bottom.
std::vector<CSLine> TwentyLines()
{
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
    std::vector<CSLine> lines;
    for (int l = 0; l < 20; ++l) {
        CSLine line;
        // The number is a label, separate from the index the evaluator is asked by: the short-line
        // test reads a line numbered 7 at index 0.
        line.number = l + 1;
        for (int reel = 0; reel < 5; ++reel)
            line.line.emplace_back(reel, rows[l][reel]);
        lines.push_back(line);
    }
    return lines;
}

// Entry n - 1 of a reward list is the factor for a run of n, so four of Symbol_5 pay 7.5 and a
// pair pays 0.25. Symbol_4 has an empty list and pays nothing, which makes it the filler of the
// other grids. The scatter's list stops at three, yet a row of five scatters is still expected to
// pay.
std::vector<CSSymbolData> Symbols()
{
    std::vector<CSSymbolData> symbols;
    auto add = [&symbols](CSSymbolType type, std::vector<float> reward) {
        CSSymbolData data;
        data.type = type;
        data.rule.reward = std::move(reward);
        symbols.push_back(data);
    };
    // The wild pays by itself only as a full five; a shorter run of wilds has factor 0 and is no
    // winning line.
    add(T::SymbolWild, { 0, 0, 0, 0, 250 });
    add(T::SymbolScatter, { 0, 0, 1.5f });
    add(T::Symbol_Bonus, {});
    add(T::Symbol_3, { 0, 0, 0, 0, 10 });
    add(T::Symbol_4, {});
    add(T::Symbol_5, { 0, 0.25f, 3, 7.5f, 40 });
    add(T::Symbol_6, { 0, 0, 0.3f, 1.1f, 2.7f });
    return symbols;
}

SymbolGrid Fill(CSSymbolType type)
{
    SymbolGrid grid;
    grid.cells.fill(type);
    return grid;
}

// Rows written top to bottom as they look on screen.
SymbolGrid Grid(std::array<std::array<CSSymbolType, 5>, 3> const& screen)
{
    SymbolGrid grid;
    // Screen row 0 is the top and lands in grid row 2, screen row 2 lands in grid row 0; the reel
    // index stays as it is.
    for (int row = 0; row < 3; ++row)
        for (int reel = 0; reel < 5; ++reel)
            grid.At(reel, 2 - row) = screen[static_cast<size_t>(row)][static_cast<size_t>(reel)];
    return grid;
}

TEST(SpinEvaluatorTest, LineBetSpreadsTheTotalBet)
{
    // 20 lines, total bet 1000: line bet 50; the middle row of Symbol_3 pays factor 10 on one line.
    SpinEvaluator const evaluator(Symbols(), TwentyLines());
    SymbolGrid grid = Fill(T::Symbol_4);
    for (int reel = 0; reel < 5; ++reel)
        grid.At(reel, 1) = T::Symbol_3;
    double const lineBet = LineBet(1000, evaluator.LineCount());
    EXPECT_EQ(lineBet, 50);
    SpinOutcome const outcome = evaluator.Evaluate(grid, false, lineBet);
    EXPECT_EQ(outcome.winningLines, 1);
    EXPECT_EQ(outcome.win, 500);
    EXPECT_TRUE(outcome.fiveInRow);
}

TEST(SpinEvaluatorTest, FiveInRowNeedsAnOrdinaryFirstSymbol)
{
    SpinEvaluator const evaluator(Symbols(), TwentyLines());
    struct Case {
        const char* name;
        std::array<CSSymbolType, 5> middle;
        bool pays;
        bool fiveInRow;
    };
    for (Case const& c : {
             Case { "inner wilds", { T::Symbol_5, T::SymbolWild, T::Symbol_5, T::SymbolWild, T::Symbol_5 }, true, true },
             Case { "leading wild", { T::SymbolWild, T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5 }, true, false },
             Case { "five wilds", { T::SymbolWild, T::SymbolWild, T::SymbolWild, T::SymbolWild, T::SymbolWild }, true, false },
             Case { "five scatters", { T::SymbolScatter, T::SymbolScatter, T::SymbolScatter, T::SymbolScatter, T::SymbolScatter }, true,
                 false },
             Case { "four", { T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_5, T::Symbol_6 }, true, false },
         }) {
        SymbolGrid grid = Fill(T::Symbol_4);
        for (int reel = 0; reel < 5; ++reel)
            grid.At(reel, 1) = c.middle[static_cast<size_t>(reel)];
        SpinOutcome const outcome = evaluator.Evaluate(grid, false, 1);
        EXPECT_EQ(outcome.winningLines > 0, c.pays) << c.name;
        EXPECT_EQ(outcome.fiveInRow, c.fiveInRow) << c.name;
    }
}

// Special symbols count wherever they lie, even three on one reel, and three are enough. Outside a
// free game the bonus goes before the scatter when both reach three. In a free game neither starts
// a special line; three scatters add one spin instead.
TEST(SpinEvaluatorTest, SpecialLines)
{
    SpinEvaluator const evaluator(Symbols(), TwentyLines());
    constexpr T S = T::SymbolScatter;
    constexpr T B = T::Symbol_Bonus;
    constexpr T W = T::SymbolWild;
    constexpr T o = T::Symbol_4;
    struct Case {
        const char* name;
        SymbolGrid grid;
        bool freeGame;
        SpecialLineKind kind;
        int symbols;
        int addedFreeSpins;
    };
    // The wild case holds two scatters and two bonus symbols, so a single wild counted for either
    // would make three and fail it.
    for (Case const& c : {
             Case { "2 scatters, 3 bonus: the bonus line", Grid({ { { S, o, o, B, o }, { o, B, o, o, S }, { B, o, o, o, o } } }), false,
                 SpecialLineKind::Bonus, 3, 0 },
             Case { "3 scatters, 3 bonus: only the bonus line", Grid({ { { S, o, S, B, o }, { o, B, o, o, S }, { B, o, o, o, o } } }),
                 false, SpecialLineKind::Bonus, 3, 0 },
             Case { "3 scatters on one reel", Grid({ { { o, o, S, o, o }, { o, B, S, o, o }, { B, o, S, o, o } } }), false,
                 SpecialLineKind::Scatter, 3, 0 },
             Case { "5 scatters", Grid({ { { S, S, o, o, o }, { o, o, S, o, S }, { o, o, o, S, o } } }), false, SpecialLineKind::Scatter, 5,
                 0 },
             Case { "wilds never count", Grid({ { { S, W, W, o, o }, { W, S, o, B, W }, { B, W, o, o, o } } }), false,
                 SpecialLineKind::None, 0, 0 },
             Case { "free game, 3 scatters: one more spin", Grid({ { { S, o, S, o, o }, { o, o, o, o, S }, { B, B, B, o, o } } }), true,
                 SpecialLineKind::None, 0, 1 },
             Case { "free game, 2 scatters", Grid({ { { S, o, S, o, o }, { o, o, o, o, o }, { o, o, o, o, o } } }), true,
                 SpecialLineKind::None, 0, 0 },
         }) {
        SpinOutcome const outcome = evaluator.Evaluate(c.grid, c.freeGame, 1);
        EXPECT_EQ(outcome.special.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.special.symbolCount, c.symbols) << c.name;
        EXPECT_EQ(outcome.special.addedFreeSpins, c.addedFreeSpins) << c.name;
    }
    EXPECT_EQ(FreeSpinsForScatters(4), 8);
    // The order a special line collects its symbols in: the bottom row first, left to right.
    EXPECT_EQ(kSpecialScanOrder[0], CSCell(0, 0));
    // The index is row * 5 + reel: 4 ends the bottom row, 5 starts the middle one and 14 = 2 * 5 +
    // 4 is the top right cell.
    EXPECT_EQ(kSpecialScanOrder[4], CSCell(4, 0));
    EXPECT_EQ(kSpecialScanOrder[5], CSCell(0, 1));
    EXPECT_EQ(kSpecialScanOrder[14], CSCell(4, 2));
}

// The vector path and the portable one must give the same outcome to the bit, wins included
// (their sums run in the same line order).
TEST(SpinEvaluatorTest, VectorAndPortablePathsAgree)
{
    SpinEvaluator const evaluator(Symbols(), TwentyLines());
    // A fixed seed makes a failing index i point to the same grid on the next run.
    engine::Random random(21);
    // Few types and many wilds, so that long runs, mixed runs and special lines all turn up.
    CSSymbolType const pool[] = { T::SymbolWild, T::SymbolWild, T::SymbolScatter, T::Symbol_Bonus, T::Symbol_3, T::Symbol_5, T::Symbol_5,
        T::Symbol_6, T::Symbol_6, T::SymbolNone, T::Symbol_13 };
    int paying = 0;
    for (int i = 0; i < 100000; ++i) {
        SymbolGrid grid;
        // The pool has 11 entries, so the drawn index must stay within 0..10, with the upper bound
        // left out. SymbolNone and Symbol_13 have no entry in Symbols(), which checks that both
        // paths treat a type without a rule alike.
        for (auto& cell : grid.cells)
            cell = pool[random.Range(0, static_cast<int>(std::size(pool)))];
        bool const freeGame = (i & 1) != 0;
        SpinOutcome const a = evaluator.Evaluate(grid, freeGame, 2.5);
        SpinOutcome const b = evaluator.EvaluatePortable(grid, freeGame, 2.5);
        // Exact comparison is intended. Factors such as 0.3 and 1.1 have no exact binary form, so
        // adding the lines in another order could change the last bits. ASSERT stops at the first
        // difference instead of reporting thousands.
        ASSERT_EQ(a.win, b.win) << i;
        ASSERT_EQ(a.lineFactorSum, b.lineFactorSum) << i;
        ASSERT_EQ(a.winningLines, b.winningLines) << i;
        ASSERT_EQ(a.fiveInRow, b.fiveInRow) << i;
        ASSERT_EQ(a.scatterCount, b.scatterCount) << i;
        ASSERT_EQ(a.bonusCount, b.bonusCount) << i;
        ASSERT_EQ(a.special.kind, b.special.kind) << i;
        ASSERT_EQ(a.special.addedFreeSpins, b.special.addedFreeSpins) << i;
        paying += a.winningLines > 0 ? 1 : 0;
    }
    // Without this floor, two paths that both found no wins at all would agree and pass.
    EXPECT_GT(paying, 10000); // the grids did exercise paying lines
}

TEST(SpinEvaluatorTest, ShortLinesEndWhereTheirCellsEnd)
{
    // Lines not made by the loader may be short; they are read up to their last cell.
    std::vector<CSLine> lines { { 7, { { 0, 0 }, { 1, 0 }, { 2, 0 } }, "", {} } };
    SpinEvaluator const evaluator(Symbols(), lines);
    SymbolGrid const grid = Fill(T::SymbolWild);
    // The run ends at 3 because the line has three cells, although the grid would continue it to
    // five. Factor 0 for three wilds then leaves no winning line.
    EXPECT_EQ(evaluator.RunOnLine(grid, 0), (LineRun { T::SymbolWild, 3 }));
    EXPECT_EQ(evaluator.Evaluate(grid, false, 1).winningLines, 0); // the wild pays only five
}

} // namespace
